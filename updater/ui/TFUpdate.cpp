#include "updater/ui/TFUpdate.h"

#include "platform/ui/make_widget.h"
#include "platform/ui/window_style.h"
#include "updater/sequence/auto_update.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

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
    close_note_ = new QLabel(Panel_Auto);
    close_note_->setObjectName("close_note");
    close_note_->setWordWrap(true);
    close_note_->setFont(bold);
    close_note_->hide();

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

void TFUpdate::closeEvent(QCloseEvent* event)
{
    // A close while the device is being written (the close box, the window manager's close):
    // a window that vanished would leave the technician free to turn the device off
    // half-written, with the port still held. The window stays, says why, and closes once the
    // sequence has returned.
    if (running_ && !close_at_once_) {
        close_asked_ = true;
        show_close_note();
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

void TFUpdate::show_close_note()
{
    if (close_note_->isVisible())
        return;
    close_note_->setText(close_note_text);
    // Below the progress bar; the window grows to hold it.
    const int width = GPB->width();
    const int top = GPB->geometry().bottom() + 7;
    close_note_->setGeometry(GPB->x(), top, width, close_note_->heightForWidth(width));
    close_note_->show();
    const int height = std::max(162, close_note_->geometry().bottom() + 9);
    setFixedSize(402, height);
    Panel_Auto->setGeometry(0, 0, 402, height);
}

void TFUpdate::T_Avvio_AutoTimer()
{
    T_Avvio_Auto->stop();
    running_ = true;
    sequence_->Auto_Update();
    running_ = false;
    finished_ = true;
    emit finished();
    if (close_asked_ && isVisible())
        close(); // as the user asked: the program then ends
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
