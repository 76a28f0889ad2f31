#include "configurator/ui/TFBootSer.h"

#include "configurator/ui/user_input_hold.h"
#include "configurator/wizard/port_test.h"
#include "configurator/wizard/start_program.h"
#include "configurator/wizard/update_files.h"
#include "configurator/wizard/updater_command.h"
#include "configurator/wizard/updater_end.h"
#include "configurator/workspace/workspace.h"
#include "platform/error_text.h"
#include "platform/message_text.h"
#include "platform/messages.h"
#include "platform/port_list.h"
#include "platform/ui/keyboard_focus.h"
#include "platform/ui/list_wheel.h"
#include "platform/ui/make_widget.h"
#include "platform/ui/window_style.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>

TFBootSer::TFBootSer(const Workspace& ws, Messages& messages, QWidget* parent, PortFolders folders)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ws_(ws), messages_(messages), folders_(std::move(folders)), wait_bound_(updater_wait_bound)
{
    setObjectName("FBootSer");
    setWindowTitle("Update Firmware from Serial (RS232)");
    apply_tool_font(this);
    setFixedSize(358, 210);

    Label1 = make_label(this, "Label1", "Follow these steps to update the KX73914 from RS232:", {8, 8});
    Label2 = make_label(this, "Label2", "1 - Turn OFF the Device", {24, 32});
    Label3 = make_label(this, "Label3", "2 - Insert the Boot Jumper (see the manual)", {24, 56});
    Label4 = make_label(this, "Label4", "3 - &Select the  COM port and press the connect button", {24, 80});
    CB_Com = new QComboBox(this);
    CB_Com->setObjectName("CB_Com");
    CB_Com->setGeometry(44, 96, 101, 22);
    keep_list_under_passing_wheel(CB_Com);
    Label4->setBuddy(CB_Com); // Alt+S goes to the port list
    Label4->adjustSize();
    LbButton5 = make_button(this, "LbButton5", "", {151, 96, 23, 22});
    LbButton5->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    LbButton5->setToolTip("Update COM Port List");
    LbButton5->setShortcut(QKeySequence(Qt::ALT | Qt::Key_U)); // a picture has no letter to underline
    LbButton1 = make_button(this, "LbButton1", "C&onnect", {180, 96, 81, 21});
    // What the last "Connect" found, beside it: a test that passed says so here (one that
    // failed says why in its error box).
    L_Connected = make_label(this, "L_Connected", "", {267, 99});
    L_Connected->setFixedWidth(358 - 267 - 4);
    {
        QPalette p = L_Connected->palette();
        p.setColor(QPalette::WindowText, QColor(0, 128, 0));
        L_Connected->setPalette(p);
        QFont bold = L_Connected->font();
        bold.setBold(true);
        L_Connected->setFont(bold);
        L_Connected->setFixedHeight(L_Connected->fontMetrics().height() + 2);
    }
    Label5 = make_label(this, "Label5", "4 - Turn ON the Device", {24, 128});
    Label6 = make_label(this, "Label6", "5 - Check the BOOT led. It must blink quickly", {24, 152});
    LbButton3 = make_button(this, "LbButton3", "&Cancel", {24, 176, 100, 23});
    LbButton3->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    LbButton2 = make_button(this, "LbButton2", "&Next", {128, 176, 100, 23});
    LbButton2->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    LbButton2->setLayoutDirection(Qt::RightToLeft); // the picture on the right of the caption

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setAutoFillBackground(true);
    Panel1->resize(353, 209);
    Label7 = make_label(Panel1, "Label7", "Update Device Options", {8, 8});
    CB_Firm = make_box(Panel1, "CB_Firm", "&Firmware", {16, 32});
    CB_RFirm = make_box(Panel1, "CB_RFirm", "&Read Firmware when finish", {64, 56});
    CB_Proj = make_box(Panel1, "CB_Proj", "&Project", {16, 88});
    CB_RProj = make_box(Panel1, "CB_RProj", "Read Pro&ject when finish", {64, 112});
    LbButton4 = make_button(Panel1, "LbButton4", "&Execute update firmware", {8, 174, 169, 23});
    Panel1->hide();

    for (QCheckBox* box : {CB_Firm, CB_RFirm, CB_Proj, CB_RProj})
        box->setChecked(true); // set once at start; then each keeps the user's last choice
    // In a dialog Enter would press the focused button; the wizard's steps are taken by a click
    // or Space only.
    for (QPushButton* b : {LbButton5, LbButton1, LbButton3, LbButton2, LbButton4})
        b->setAutoDefault(false);

    // Another port, or a new list, has not been tested yet.
    connect(CB_Com, &QComboBox::currentIndexChanged, L_Connected, &QLabel::clear);
    connect(LbButton5, &QPushButton::clicked, this, &TFBootSer::LbButton5Click);
    connect(LbButton1, &QPushButton::clicked, this, &TFBootSer::LbButton1Click);
    connect(LbButton2, &QPushButton::clicked, this, &TFBootSer::LbButton2Click);
    connect(LbButton3, &QPushButton::clicked, this, &QDialog::reject);
    connect(LbButton4, &QPushButton::clicked, this, &TFBootSer::LbButton4Click);
}

void TFBootSer::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is no new showing: the view and the connection stay.
    if (!event->spontaneous())
        FormShow();
}

void TFBootSer::FormShow()
{
    fit_to_screen(this);
    centre_on_screen(this);
    Panel1->hide();
    Com_select = false;
    L_Connected->clear();
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, Label4, CB_Com, LbButton5, LbButton1,
                                                      L_Connected, Label5, Label6, LbButton3, LbButton2})
        w->show();
    Load_COM_Port_Avaiable();
    show_focus_on(CB_Com); // the first step the keyboard takes, in view
}

void TFBootSer::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TFBootSer::FormClose() { close_quietly(Comm1); }

std::vector<ListedPort> TFBootSer::EnumPorts() const
{
    std::vector<ListedPort> ports;
    for (const std::string& name : list_serial_ports(folders_.sys_class_tty, folders_.dev))
        ports.push_back({name, port_device_path(folders_.dev, name)});
    for (const ExtraPort& extra : answering_extra_ports(folders_.extra))
        ports.push_back({extra.name, extra.device});
    return ports;
}

void TFBootSer::Load_COM_Port_Avaiable()
{
    CB_Com->clear();
    ports_ = EnumPorts();
    for (const ListedPort& port : ports_) {
        CB_Com->addItem(QString::fromStdString(port.name));
        CB_Com->setItemData(CB_Com->count() - 1, QString::fromStdString(port.device), Qt::ToolTipRole);
    }
    if (CB_Com->count() > 0)
        CB_Com->setCurrentIndex(0);
}

void TFBootSer::LbButton5Click() { Load_COM_Port_Avaiable(); }

std::string TFBootSer::selected_device() const
{
    const int i = CB_Com->currentIndex();
    return i >= 0 && i < static_cast<int>(ports_.size()) ? ports_[static_cast<std::size_t>(i)].device : std::string();
}

void TFBootSer::LbButton1Click()
{
    Com_select = false;
    L_Connected->clear();
    // An empty list selects nothing: there is no port to open.
    const std::string device = selected_device();
    if (device.empty()) {
        close_quietly(Comm1);
        messages_.error("Error!! Com Port cannot be open.");
        return;
    }
    int error = 0;
    if (!test_port(Comm1, device, &error)) {
        // A missing port, one held by another program and one this user may not open need
        // different remedies: the box says which it is.
        messages_.error(port_test_failure_text(device, error));
        return;
    }
    Com_select = true;
    L_Connected->setText("Port ready");
    L_Connected->setToolTip(
        QString::fromStdString(printable_text(device) + " opened: turn the device on, then press Next."));
}

void TFBootSer::LbButton2Click()
{
    if (!Com_select) {
        messages_.error("Select one port.");
        return;
    }
    Panel1->move(0, 0);
    Panel1->show();
    Panel1->raise();
    // The steps' controls go too, not only out of sight under the panel: a hidden control takes
    // no focus, so Tab and the arrows never change the port, Connect or Cancel unseen.
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label2, Label3, Label4, CB_Com, LbButton5, LbButton1,
                                                      L_Connected, Label5, Label6, LbButton3, LbButton2})
        w->hide();
    show_focus_on(CB_Firm);
    close_quietly(Comm1); // free for the updater
}

void TFBootSer::LbButton4Click()
{
    if (const std::string path = path_the_updater_cannot_take(ws_.Master_Dir, ws_.Proj_Dir); !path.empty()) {
        messages_.error("Error! The updater cannot be given the path " + path
                        + " because it holds a \" character. Rename the folder and try again.");
        return;
    }
    const UpdateChoices choices{CB_Firm->isChecked(), CB_RFirm->isChecked(), CB_Proj->isChecked(),
                                CB_RProj->isChecked()};
    // The updater would find a missing file only once it runs, and say so without its path.
    if (const std::string problem = update_file_problem(choices, ws_.Master_Dir, ws_.Proj_Dir); !problem.empty()) {
        messages_.error(problem);
        return;
    }
    const std::string parameters = updater_parameters(selected_device(), choices, ws_.Master_Dir, ws_.Proj_Dir);
    const std::string program = updater_program(ws_.updater_folder());
    int start_error = 0;
    ProgramExit exit;
    {
        // Until the updater ends the tool takes no input, but keeps its windows painted.
        UserInputHold hold(this);
        last_wait_ = Start_Program(
            program, parameters, false, wait_bound_, [&hold] { hold.handle_pending_events(); }, &start_error, &exit);
        if (*last_wait_ == ProgramWait::GaveUp)
            hold.stay_behind(); // the updater's window, not the wizard, must stay in view
    }
    if (*last_wait_ == ProgramWait::NotStarted) {
        messages_.error("Error! Cannot start " + program + ": " + error_text(start_error));
    } else if (*last_wait_ == ProgramWait::GaveUp) {
        messages_.error("The tool has stopped waiting, but Ser_73914_Update is still running. It holds the serial "
                        "port until its window is closed: close it before the next update.");
        // The tool cannot raise another program's window everywhere (window managers refuse
        // it), but it can go behind it: then the updater the message speaks of is in view.
        send_windows_back();
    } else if (const auto unfinished = unfinished_update_message(exit, choices)) {
        // Killed or crashed: no window of the updater is left to tell the user.
        messages_.error(*unfinished);
    }
}
