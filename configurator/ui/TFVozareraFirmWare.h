#pragma once

#include "configurator/image/bank_image_builder.h"
#include "configurator/ui/modal_return.h"

#include <QWidget>

#include <string>

class ClickableLabel;
class Messages;
class QDialog;
class QLabel;
class QPushButton;
class TFAbout;
class TFNew_Project;
class TFOpenConf;
struct Workspace;

// The main window: the five steps of a configuration, the about box and the maker's link.
// Creating it runs the tool's start-up.
class TFVozareraFirmWare : public QWidget {
    Q_OBJECT
public:
    TFVozareraFirmWare(Workspace& ws, Messages& messages, const std::string& app_dir, QWidget* parent = nullptr);

    // The windows the steps show, created after the main window.
    struct Dialogs {
        TFNew_Project* New_Project = nullptr;
        TFOpenConf* OpenConf = nullptr;
        TFAbout* About = nullptr;
        QDialog* ParGen = nullptr;
        QDialog* RPdoMB = nullptr;
        QDialog* TPdoMB = nullptr;
        QDialog* BootSer = nullptr;
    };
    void set_dialogs(const Dialogs& dialogs) { dialogs_ = dialogs; }

    void Btn_Click(QPushButton* button);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate(const std::string& app_dir);
    void FormClose();
    void Save_Setting();
    void Create_New_Project();
    void Open_Project();
    void Update_Device();
    void show_title();
    // A current project whose folder is gone is current no longer: the remembered-project state,
    // with the reason kept for the steps to tell. True when that happened now.
    bool drop_vanished_project();

    Workspace& ws_;
    Messages& messages_;
    Dialogs dialogs_;
    BankImageBuilder image_;
    ModalReturn modal_return_; // the dialog the main window waits for comes back when it is asked forward
    bool shown_once_ = false;
    std::string vanished_message_; // why the project that was current is not, until another one is

    QLabel* L_Step[5];
    QPushButton* Btn_New;
    QPushButton* Btn_Open;
    QPushButton* Btn_Info;
    QPushButton* Btn_Close;
    QPushButton* Btn_Prm_Gen;
    QPushButton* Btn_RPDO;
    QPushButton* Btn_TPDO;
    QPushButton* Btn_CreateBin;
    ClickableLabel* L_Zantrel;
    QLabel* L_Project;
};
