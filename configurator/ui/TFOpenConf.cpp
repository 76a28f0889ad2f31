#include "configurator/ui/TFOpenConf.h"

#include "configurator/workspace/project_store.h"
#include "platform/message_text.h"
#include "platform/ui/make_widget.h"
#include "platform/ui/window_style.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QShowEvent>

namespace {

constexpr int client_width = 377;
constexpr int client_height = 351;
// Distance of the buttons and of the list's corner to the lower right corner.
constexpr int ok_right = client_width - 165;
constexpr int cancel_right = client_width - 263;
constexpr int buttons_bottom = client_height - 307;
constexpr int list_right_gap = client_width - (24 + 329);
constexpr int list_bottom_gap = client_height - (43 + 249);

} // namespace

TFOpenConf::TFOpenConf(const Workspace& ws, QWidget* parent)
    : QDialog(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                  | Qt::WindowCloseButtonHint),
      ws_(ws)
{
    setObjectName("FOpenConf");
    setWindowTitle("Open Project");
    apply_tool_font(this);
    apply_background(this, main_background);
    set_size_limits();

    Label1 = make_label(this, "Label1", "&Select the project to open:", {24, 24});

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    Label1->setBuddy(ListBox1); // Alt+S goes to the list
    Label1->adjustSize();
    // An empty list says why it is empty and what to do.
    empty_hint_ = new QLabel(ListBox1->viewport());
    empty_hint_->setObjectName("empty_hint");
    empty_hint_->setWordWrap(true);
    empty_hint_->setAlignment(Qt::AlignCenter);
    empty_hint_->setTextFormat(Qt::PlainText);
    empty_hint_->hide();

    Btn_OK = new QPushButton("&OK", this);
    Btn_OK->setObjectName("Btn_OK");
    Btn_Cancel = new QPushButton("&Cancel", this);
    Btn_Cancel->setObjectName("Btn_Cancel");

    connect(ListBox1, &QListWidget::currentRowChanged, this, &TFOpenConf::ListBox1Click);
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] {
        if (Btn_OK->isEnabled())
            accept();
    });
    connect(Btn_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    place_controls(client_width, client_height);
}

// The window opens at its own size, or what a small screen leaves of it, which is also the least
// it takes; nothing bounds it above, since a window manager offers no maximising to a window
// whose largest size is its smallest. Maximised, the list grows and the buttons follow.
void TFOpenConf::set_size_limits()
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(client_width, client_height);
    fit_to_screen(this, Fit::shrink); // the list gives up what a small screen lacks
    setMinimumSize(size());
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

void TFOpenConf::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The window's own size: a maximised window's event may still carry the size it had.
    place_controls(width(), height());
}

// The list grows with the window; the buttons keep their distance to the lower right corner.
void TFOpenConf::place_controls(int w, int h)
{
    ListBox1->setGeometry(24, 43, w - 24 - list_right_gap, h - 43 - list_bottom_gap);
    empty_hint_->setGeometry(ListBox1->viewport()->rect().adjusted(12, 12, -12, -12));
    Btn_OK->setGeometry(w - ok_right, h - buttons_bottom, 90, 23);
    Btn_Cancel->setGeometry(w - cancel_right, h - buttons_bottom, 90, 23);
}

void TFOpenConf::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is no new showing: the user's pick stays.
    if (!event->spontaneous())
        FormShow();
}

void TFOpenConf::Load_Existing_Configuration() { SL = list_project_folders(ws_.Projects_Dir); }

void TFOpenConf::FormShow()
{
    if (!isMaximized()) {
        set_size_limits();
        centre_on_screen(this);
    }
    Load_Existing_Configuration();

    const QSignalBlocker block(ListBox1);
    ListBox1->clear();
    for (const auto& name : SL)
        ListBox1->addItem(QString::fromStdString(name));

    Name_Conf.clear();
    // With no project folder there is nothing to open.
    Btn_OK->setEnabled(!SL.empty());
    empty_hint_->setText(QString::fromStdString("There is no project in " + printable_text(ws_.Projects_Dir)
                                                + " yet. Cancel, then create one with \"New project\"."));
    empty_hint_->setGeometry(ListBox1->viewport()->rect().adjusted(12, 12, -12, -12));
    empty_hint_->setVisible(SL.empty());
    if (SL.empty())
        return;

    const int found = Search_Open_Conf(SL, current_project_folder(ws_));
    const int row = found >= 0 ? found : 0;
    ListBox1->setCurrentRow(row);
    Name_Conf = SL[static_cast<std::size_t>(row)];
}

void TFOpenConf::ListBox1Click()
{
    const int row = ListBox1->currentRow();
    if (row >= 0 && row < static_cast<int>(SL.size()))
        Name_Conf = SL[static_cast<std::size_t>(row)];
}
