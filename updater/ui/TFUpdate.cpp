#include "updater/ui/TFUpdate.h"

#include "platform/ui/make_widget.h"
#include "platform/ui/window_style.h"
#include "updater/sequence/auto_update.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

namespace {

void colour_label(QLabel* label, const StatusLook& look)
{
    label->setText(QString::fromStdString(look.text));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor::fromRgb(look.rgb));
    label->setPalette(p);
    label->adjustSize();
}

} // namespace

TFUpdate::TFUpdate(const UpdateOptions& options, StatusLines* status_lines, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      options_(options)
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

void TFUpdate::T_Avvio_AutoTimer()
{
    T_Avvio_Auto->stop();
    sequence_->Auto_Update();
    finished_ = true;
    emit finished();
}

void TFUpdate::show_status(const StatusLook& init, const StatusLook& firmware, const StatusLook& project)
{
    colour_label(LInit, init);
    colour_label(LFirm, firmware);
    colour_label(LProj, project);
}

void TFUpdate::set_progress(int percent) { GPB->setValue(percent); }

void TFUpdate::set_port_box(const std::string& text) { CB_ComPort->setEditText(QString::fromStdString(text)); }

std::string TFUpdate::port_box() const { return CB_ComPort->currentText().toStdString(); }

void TFUpdate::start_transfer_timer() { T_Auto->start(); }

void TFUpdate::stop_transfer_timer() { T_Auto->stop(); }

bool TFUpdate::transfer_timer_running() const { return T_Auto->isActive(); }

void TFUpdate::process_events() { QCoreApplication::processEvents(); }
