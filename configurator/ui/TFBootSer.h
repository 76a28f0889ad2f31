#pragma once

#include "platform/port_list.h"
#include "platform/process.h"
#include "platform/serial/serial_port.h"

#include <QDialog>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

class Messages;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
struct Workspace;

// Where the wizard looks for serial ports: the kernel's tty list and the device folder, and
// ports the kernel does not list (a simulated converter), shown after the kernel's.
struct PortFolders {
    std::string sys_class_tty = "/sys/class/tty";
    std::string dev = "/dev";
    std::vector<ExtraPort> extra = {};
};

// A port in the wizard's list: the name shown and the device the port test and the updater open.
struct ListedPort {
    std::string name;
    std::string device;
    bool operator==(const ListedPort&) const = default;
};

// "Update Firmware from Serial (RS232)": leads the user into the device's boot mode, proves
// that the chosen port opens, lets the user choose what to write and read back, and runs the
// updater, waiting for it.
class TFBootSer : public QDialog {
    Q_OBJECT
public:
    TFBootSer(const Workspace& ws, Messages& messages, QWidget* parent = nullptr, PortFolders folders = PortFolders());

    // True once the last "Connect" opened the selected port.
    bool Com_select = false;
    SerialPort Comm1;

    // How long "Execute update firmware" waits for the updater; tests shorten it.
    void set_updater_wait_bound(std::chrono::milliseconds bound) { wait_bound_ = bound; }
    // How the last wait for the updater ended, once there was one.
    std::optional<ProgramWait> last_updater_wait() const { return last_wait_; }

    // The serial ports found, in order: the kernel's, then the extra ones that answer.
    std::vector<ListedPort> EnumPorts() const;
    void Load_COM_Port_Avaiable();
    void LbButton1Click();
    void LbButton2Click();
    void LbButton4Click();
    void LbButton5Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormClose();
    // The device path of the selected port.
    std::string selected_device() const;

    const Workspace& ws_;
    Messages& messages_;
    PortFolders folders_;
    std::chrono::milliseconds wait_bound_;
    std::optional<ProgramWait> last_wait_;
    // What CB_Com lists, entry by entry.
    std::vector<ListedPort> ports_;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QComboBox* CB_Com;
    QPushButton* LbButton5;
    QPushButton* LbButton1;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* L_Connected; // "Port ready" after a "Connect" that opened the port
    QPushButton* LbButton3;
    QPushButton* LbButton2;
    QFrame* Panel1;
    QLabel* Label7;
    QCheckBox* CB_Firm;
    QCheckBox* CB_RFirm;
    QCheckBox* CB_Proj;
    QCheckBox* CB_RProj;
    QPushButton* LbButton4;
};
