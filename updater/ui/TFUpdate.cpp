#include "updater/ui/TFUpdate.h"

#include "platform/ui/make_widget.h"
#include "platform/ui/window_style.h"
#include "updater/sequence/auto_update.h"
#include "updater/sequence/status_codes.h"
#include "updater/sequence/status_lines.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// A status text in a colour too light to read on the window (lime on grey) is shown on a
// dark ground, as a lit indicator; the others on the window's own.
constexpr double least_contrast = 3.0;
const QColor indicator_ground(40, 40, 40);

void colour_label(QLabel* label, const StatusLook& look)
{
    label->setText(QString::fromStdString(look.text));
    const QColor colour = QColor::fromRgb(look.rgb);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    const bool lit = contrast_ratio(colour, label->parentWidget()->palette().color(QPalette::Window)) < least_contrast;
    label->setAutoFillBackground(lit);
    if (lit)
        p.setColor(QPalette::Window, indicator_ground);
    label->setPalette(p);
    label->setMargin(lit ? 1 : 0);
    label->adjustSize();
}

} // namespace

TFUpdate::TFUpdate(const UpdateOptions& options, StatusLines* status_lines, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      options_(options), lines_(status_lines)
{
    setObjectName("FUpdate");
    setWindowTitle("UP73914 Serial Update");
    QFont tahoma("Tahoma");
    tahoma.setPointSize(8);
    setFont(tahoma);

    Panel_Auto = new QFrame(this);
    Panel_Auto->setObjectName("Panel_Auto");
    Panel_Auto->setFrameShape(QFrame::NoFrame);
    Label4 = make_label(Panel_Auto, "Label4", "INIT :", {16, 16});
    LInit = make_label(Panel_Auto, "LInit", "Waiting...", {56, 16});
    Label6 = make_label(Panel_Auto, "Label6", "FIRMWARE :", {16, 48});
    LFirm = make_label(Panel_Auto, "LFirm", "Waiting...", {96, 48});
    Label8 = make_label(Panel_Auto, "Label8", "PROJECT :", {16, 80});
    LProj = make_label(Panel_Auto, "LProj", "Waiting...", {88, 80});
    // The status lines are in the tool's font, their values bold; the version keeps the
    // window's font.
    QFont bold = tool_font();
    bold.setBold(true);
    for (QLabel* caption : {Label4, Label6, Label8})
        fit_to_font(caption, tool_font());
    for (QLabel* value : {LInit, LFirm, LProj})
        fit_to_font(value, bold);
    GPB = new QProgressBar(Panel_Auto);
    GPB->setObjectName("GPB");
    GPB->setGeometry(16, 120, 369, 16);
    GPB->setRange(0, 100);
    GPB->setValue(0);
    GPB->setTextVisible(false);
    StaticText1 = make_label(Panel_Auto, "StaticText1", "Ver. 1.100", {336, 8});
    // What the window has to say beyond the stages: why it does not close yet, and at the end
    // what happened and what to do next. It scrolls when it is taller than the screen allows.
    note_area_ = new QScrollArea(Panel_Auto);
    note_area_->setObjectName("note_area");
    note_area_->setFrameShape(QFrame::NoFrame);
    note_area_->setWidgetResizable(true);
    note_area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    note_ = new QLabel;
    note_->setObjectName("note");
    note_->setWordWrap(true);
    note_->setTextFormat(Qt::PlainText);
    note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    note_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    note_->setFont(bold);
    note_area_->setWidget(note_);
    note_area_->viewport()->setAutoFillBackground(false);
    note_->setAutoFillBackground(false);
    note_area_->hide();

    Panel_Button = new QFrame(this);
    Panel_Button->setObjectName("Panel_Button");
    Panel_Button->setFrameShape(QFrame::NoFrame);
    Panel_Button->setAutoFillBackground(true);
    QPalette yellow = Panel_Button->palette();
    yellow.setColor(QPalette::Window, Qt::yellow);
    Panel_Button->setPalette(yellow);
    CB_ComPort = new QComboBox(Panel_Button);
    CB_ComPort->setObjectName("CB_ComPort");
    CB_ComPort->setEditable(true);
    CB_ComPort->setEditText("Com1");
    CB_ComPort->hide();

    T_Avvio_Auto = new QTimer(this);
    T_Avvio_Auto->setObjectName("T_Avvio_Auto");
    T_Avvio_Auto->setInterval(300);
    T_Auto = new QTimer(this);
    T_Auto->setObjectName("T_Auto");
    T_Auto->setInterval(100);

    sequence_ = std::make_unique<AutoUpdate>(options_, *this, status_lines);
    sequence_->at_end = [this] { end_of_run(); };
    connect(T_Avvio_Auto, &QTimer::timeout, this, &TFUpdate::T_Avvio_AutoTimer);
    connect(T_Auto, &QTimer::timeout, this, [this] { sequence_->T_AutoTimer(); });

    FormCreate();
}

TFUpdate::~TFUpdate() = default;

void TFUpdate::FormCreate()
{
    if (options_.mode == UpdateOptions::Mode::Manual) {
        Panel_Button->show();
        Panel_Auto->hide();
        setFixedSize(442, 237);
        Panel_Button->setGeometry(0, 8, 442, 237 - 8);
    } else {
        Panel_Button->hide();
        Panel_Auto->show();
        setFixedSize(402, 162);
        Panel_Auto->setGeometry(0, 0, 402, 162);
        GPB->setValue(0);
        T_Avvio_Auto->start();
    }
}

void TFUpdate::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    centre_on_screen(this);
}

void TFUpdate::closeEvent(QCloseEvent* event)
{
    // A close while the device is being written (the close box, the window manager's close):
    // a window that vanished would leave the technician free to turn the device off
    // half-written, with the port still held. The window stays, says why, and closes once the
    // sequence has returned.
    if (running_ && !close_at_once_) {
        close_asked_ = true;
        show_running_note();
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void TFUpdate::close_at_once()
{
    close_at_once_ = true;
    close();
}

void TFUpdate::show_note(const std::string& text)
{
    note_->setText(QString::fromStdString(text));
    // Below the progress bar, as wide as it; the window grows to hold it, as far as its screen
    // lets it, and the note scrolls beyond that.
    const int width = GPB->width();
    const int top = GPB->geometry().bottom() + 7;
    int height = note_->heightForWidth(width);
    if (const QScreen* screen = this->screen()) {
        const int frame = std::max(0, frameGeometry().height() - this->height());
        const int room = screen->availableGeometry().height() - frame - top - 9;
        if (height > room) {
            height = std::max(room, 3 * note_->fontMetrics().lineSpacing());
            note_area_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        }
    }
    note_area_->setGeometry(GPB->x(), top, width, height);
    note_area_->show();
    const int window_height = std::max(162, top + height + 9);
    setFixedSize(402, window_height);
    Panel_Auto->setGeometry(0, 0, 402, window_height);
    if (isVisible())
        keep_on_screen(this);
}

void TFUpdate::show_running_note()
{
    if (summary_)
        return; // the run's end has its own note
    std::string text = retry_note_;
    if (close_asked_)
        text += (text.empty() ? "" : "\n") + std::string(close_note_text);
    if (!text.empty()) {
        show_note(text);
        return;
    }
    note_area_->hide();
    setFixedSize(402, 162);
    Panel_Auto->setGeometry(0, 0, 402, 162);
}

void TFUpdate::end_of_run()
{
    summary_ = summarise_run(*sequence_, options_, [this](std::chrono::milliseconds step) {
        process_events();
        sequence_->pause(step);
    });
    if (!summary_->ok) {
        // A stage the failure kept from running would otherwise wait for ever.
        const StatusLook init = init_status(sequence_->init_code());
        const StatusLook firmware = stage_not_done(sequence_->firmware_code())
            ? not_done_status()
            : firmware_status(sequence_->firmware_code());
        const StatusLook project
            = stage_not_done(sequence_->project_code()) ? not_done_status() : project_status(sequence_->project_code());
        show_status(init, firmware, project);
        if (lines_)
            lines_->update(init.text, firmware.text, project.text);
    }
    if (lines_)
        for (const std::string& difference : summary_->differences)
            lines_->difference(difference);
    show_note(summary_note(*summary_, listed_differences));
    process_events();
}

void TFUpdate::T_Avvio_AutoTimer()
{
    T_Avvio_Auto->stop();
    running_ = true;
    sequence_->Auto_Update();
    running_ = false;
    emit finished();
    // As the user asked, once the update has succeeded: the program then ends. A failure stays
    // in view, with its cause and what to do, until the user closes the window again.
    if (close_asked_ && isVisible() && summary_ && summary_->ok)
        close();
}

void TFUpdate::show_status(const StatusLook& init, const StatusLook& firmware, const StatusLook& project)
{
    colour_label(LInit, init);
    colour_label(LFirm, firmware);
    colour_label(LProj, project);
}

void TFUpdate::set_progress(int percent) { GPB->setValue(percent); }

void TFUpdate::show_retry(const std::string& note)
{
    retry_note_ = note;
    show_running_note();
}

void TFUpdate::set_port_box(const std::string& text) { CB_ComPort->setEditText(QString::fromStdString(text)); }

void TFUpdate::start_transfer_timer() { T_Auto->start(); }

void TFUpdate::stop_transfer_timer() { T_Auto->stop(); }

bool TFUpdate::transfer_timer_running() const { return T_Auto->isActive(); }

void TFUpdate::process_events() { QCoreApplication::processEvents(); }
