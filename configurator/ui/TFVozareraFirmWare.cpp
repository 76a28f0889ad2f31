#include "configurator/ui/TFVozareraFirmWare.h"

#include "configurator/image/bank_image_builder.h"
#include "configurator/image/build_warnings.h"
#include "configurator/ui/TFAbout.h"
#include "configurator/ui/TFNew_Project.h"
#include "configurator/ui/TFOpenConf.h"
#include "configurator/ui/clickable_label.h"
#include "configurator/ui/maker_page.h"
#include "configurator/workspace/settings_file.h"
#include "configurator/workspace/workspace.h"
#include "configurator/workspace/write_failure.h"
#include "platform/messages.h"
#include "platform/ui/keyboard_focus.h"
#include "platform/ui/make_widget.h"
#include "platform/ui/window_style.h"
#include "project/project_layout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <system_error>

namespace {

void make_grey_bold(QLabel* label)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, QColor(128, 128, 128));
    label->setPalette(p);
    QFont bold = label->font();
    bold.setBold(true);
    fit_to_font(label, bold);
}

} // namespace

TFVozareraFirmWare::TFVozareraFirmWare(Workspace& ws, Messages& messages, const std::string& app_dir, QWidget* parent)
    : QWidget(parent,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint),
      ws_(ws), messages_(messages)
{
    setObjectName("FVozareraFirmWare");
    apply_tool_font(this);
    apply_background(this, main_background);

    const char* const step_names[5] = {"L_Step_1", "L_Step_2", "L_Step_3", "L_Step_4", "L_Step_5"};
    const int step_tops[5] = {47, 91, 135, 179, 223};
    for (int i = 0; i < 5; ++i) {
        L_Step[i] = make_label(this, step_names[i], QString("Step %1").arg(i + 1), {16, step_tops[i]});
        make_grey_bold(L_Step[i]);
    }

    Btn_New = make_button(this, "Btn_New", "&New project", {80, 36, 145, 26});
    Btn_Open = make_button(this, "Btn_Open", "&Open project", {232, 36, 145, 26});
    Btn_Info = make_button(this, "Btn_Info", "", {493, 21, 21, 19});
    Btn_Info->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    Btn_Info->setIconSize(QSize(13, 13));
    Btn_Info->setToolTip("About");
    Btn_Info->setAccessibleName("About");
    Btn_Info->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A)); // a picture has no letter to underline
    Btn_Close = make_button(this, "Btn_Close", "&X", {520, 21, 21, 19});
    Btn_Prm_Gen = make_button(this, "Btn_Prm_Gen", "Set &Communication", {80, 80, 145, 26});
    Btn_RPDO = make_button(this, "Btn_RPDO", "Set &Translate PDO", {80, 0, 145, 26});
    Btn_TPDO = make_button(this, "Btn_TPDO", "Set Trans&mit PDO", {80, 0, 145, 26});
    Btn_CreateBin = make_button(this, "Btn_CreateBin", "&Update Device", {80, 0, 145, 26});

    // Beside the steps that work on it: the current project.
    L_Project = make_label(this, "L_Project", "", {240, 92});
    L_Project->setFixedWidth(575 - 240 - 16);
    L_Project->setTextFormat(Qt::PlainText);
    {
        QFont bold = L_Project->font();
        bold.setBold(true);
        L_Project->setFont(bold);
        L_Project->setFixedHeight(L_Project->fontMetrics().height() + 2);
    }

    L_Zantrel = new ClickableLabel(QString::fromLatin1(maker_web_address), this);
    L_Zantrel->setObjectName("L_Zantrel");
    make_grey_bold(L_Zantrel);
    L_Zantrel->setCursor(Qt::PointingHandCursor);
    L_Zantrel->setFocusPolicy(Qt::StrongFocus); // the keyboard reaches the link too
    connect(L_Zantrel, &ClickableLabel::clicked, this, [this] { open_maker_page(messages_); });

    for (QPushButton* b : {Btn_New, Btn_Open, Btn_Info, Btn_Close, Btn_Prm_Gen, Btn_RPDO, Btn_TPDO, Btn_CreateBin}) {
        // Enter presses the focused button, as Space does; there is no default button to take it.
        b->setAutoDefault(true);
        connect(b, &QPushButton::clicked, this, [this, b] { Btn_Click(b); });
    }

    // Tab follows the steps, then the link, the about box and the close button.
    QWidget* const tab_order[]
        = {Btn_New, Btn_Open, Btn_Prm_Gen, Btn_RPDO, Btn_TPDO, Btn_CreateBin, L_Zantrel, Btn_Info, Btn_Close};
    for (std::size_t i = 1; i < std::size(tab_order); ++i)
        setTabOrder(tab_order[i - 1], tab_order[i]);

    FormCreate(app_dir);
}

void TFVozareraFirmWare::FormCreate(const std::string& app_dir)
{
    // Layout: every step in view, the link level with the last step.
    L_Zantrel->move(423, L_Step[4]->y());
    Btn_RPDO->move(80, 124);
    Btn_TPDO->move(80, 168);
    Btn_CreateBin->move(80, 212);
    setFixedSize(575, Btn_CreateBin->y() + 52);

    ws_.start_up(app_dir);
    show_title();
}

void TFVozareraFirmWare::show_title()
{
    setWindowTitle(QString::fromStdString(ws_.title()));
    // The title bar cuts a long title where the window manager likes: the window names the
    // project itself, whole or cut at its end, with the whole name as its tool tip.
    const QString name = QString::fromStdString(ws_.has_project() ? ws_.Proj_Name : std::string());
    const QString text = ws_.has_project() ? "Project: " + name
        : vanished_message_.empty()
        ? QString("No project open")
        : "No project open: the folder of " + QString::fromStdString(ws_.Proj_Name) + " is gone";
    L_Project->setText(L_Project->fontMetrics().elidedText(text, Qt::ElideRight, L_Project->width()));
    L_Project->setToolTip(ws_.has_project() ? name : QString());
}

void TFVozareraFirmWare::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!shown_once_) {
        shown_once_ = true;
        fit_to_screen(this);
        centre_on_screen(this);
        show_focus_on(Btn_New); // where the keyboard starts, in view
        // Something at the settings file's place that is not a file (a dangling link, a folder,
        // a FIFO) was read as no settings: say so, rather than forget the last project silently.
        if (const auto problem = settings_file_problem(ws_.settings_file()))
            messages_.error(*problem);
    }
}

void TFVozareraFirmWare::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Back from another program, which may have deleted or moved the project's folder; an open
    // dialog that works on the project has its say first.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !QApplication::activeModalWidget())
        drop_vanished_project();
}

bool TFVozareraFirmWare::drop_vanished_project()
{
    if (!project_folder_gone(ws_))
        return false;
    vanished_message_ = vanished_project_message(ws_);
    ws_.Proj_Dir.clear(); // the name stays remembered, as for a folder gone at start
    show_title();
    return true;
}

void TFVozareraFirmWare::closeEvent(QCloseEvent* event)
{
    FormClose();
    event->accept();
}

void TFVozareraFirmWare::FormClose() { Save_Setting(); }

void TFVozareraFirmWare::Save_Setting()
{
    const std::string path = ws_.settings_file();
    try {
        write_settings(path, {ws_.Proj_Name, ws_.Last_IP});
    } catch (const std::system_error& e) {
        // Reported, and the program closes all the same.
        messages_.error(settings_failure(ws_, e.code()));
    }
}

void TFVozareraFirmWare::Btn_Click(QPushButton* button)
{
    if (button == Btn_New) {
        Create_New_Project();
        return;
    }
    if (button == Btn_Open) {
        Open_Project();
        return;
    }
    if (button == Btn_Close) {
        close();
        return;
    }
    if (button == Btn_Info) {
        if (dialogs_.About)
            dialogs_.About->exec();
        return;
    }
    if (drop_vanished_project() || !ws_.has_project()) {
        messages_.error(vanished_message_.empty() ? std::string(no_project_message) : vanished_message_);
        return;
    }
    if (button == Btn_Prm_Gen && dialogs_.ParGen)
        dialogs_.ParGen->exec();
    else if (button == Btn_RPDO && dialogs_.RPdoMB)
        dialogs_.RPdoMB->exec();
    else if (button == Btn_TPDO && dialogs_.TPdoMB)
        dialogs_.TPdoMB->exec();
    else if (button == Btn_CreateBin)
        Update_Device();
    // An editor that could not save because the folder went away has said so.
    drop_vanished_project();
}

void TFVozareraFirmWare::Create_New_Project()
{
    if (!dialogs_.New_Project)
        return;
    if (dialogs_.New_Project->exec() != QDialog::Accepted) {
        // The name stays remembered; the project is no longer current.
        ws_.Proj_Dir.clear();
    } else {
        vanished_message_.clear();
    }
    show_title();
}

void TFVozareraFirmWare::Open_Project()
{
    if (!dialogs_.OpenConf)
        return;
    if (dialogs_.OpenConf->exec() != QDialog::Accepted || dialogs_.OpenConf->Name_Conf.empty())
        return;
    ws_.open_project(dialogs_.OpenConf->Name_Conf);
    vanished_message_.clear();
    show_title();
}

void TFVozareraFirmWare::Update_Device()
{
    try {
        image_.Build_Bank_Image(ws_);
        image_.Write_Bank_File(ws_);
    } catch (const BankWriteError& e) {
        // No stale image may reach the device, so the wizard is not shown.
        messages_.error(project_file_failure(ws_, e.path(), e.code()));
        return;
    } catch (const std::exception& e) {
        // An unreadable project file: the wizard is not shown either.
        messages_.error(e.what());
        return;
    }
    // The image is the files' own; what nobody chose in it (a value cut to its field, a file
    // read as empty) the user hears of before anything goes to the device.
    const auto question = build_warnings_question(build_warnings(ws_.Proj_Dir, image_), image_path(ws_.Proj_Dir));
    if (question && !messages_.confirm(*question))
        return;
    if (dialogs_.BootSer)
        dialogs_.BootSer->exec();
}
