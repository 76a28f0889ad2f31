#pragma once

#include "project/comm_params.h"
#include "project/file_snapshot.h"

#include "configurator/ui/editor_dialog.h"

#include <optional>

class Messages;
struct Workspace;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

// "Set Communication": shows the project's ParGen.xml in its controls each time it is shown,
// and rewrites the file on OK once the values pass the check. Cancel writes nothing.
class TFParGen : public EditorDialog {
    Q_OBJECT

public:
    TFParGen(const Workspace& ws, Messages& messages, QWidget* parent = nullptr);

    // Fills the controls from the file (run on every showing).
    void FormShow();
    // Checks, saves and closes with Accepted; stays open when the check or the save fails, or
    // when the user declines to overwrite a file that changed on disk since it was shown.
    void Btn_OKClick();
    // Closes with Rejected, after asking when something was changed.
    void Btn_CancelClick();
    // Shows the first failing edit's message; true when all pass.
    bool Controllo_Dati();

    bool is_changed() const { return Is_Change; }

protected:
    bool has_changes() const override { return Is_Change; }
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();
    void On_Change();
    void On_Click();
    CommParams form_values() const;
    void set_form_values(const CommParams& params);

    const Workspace& ws_;
    bool Is_Change = false;
    std::optional<FileSnapshot> shown_file_; // the file as the last showing read it

    QGroupBox* GB_CANopen;
    QLineEdit* E_CANopen_ID;
    QComboBox* CB_CANopen_Baud;
    QCheckBox* CB_CANopen_SetOpe;
    QCheckBox* CB_CANopen_SetOpeNet;
    QLineEdit* E_CANopen_Delay;
    QLineEdit* E_CANopen_SDO_TO;
    QGroupBox* GB_Serial;
    QComboBox* CB_Serial_Serial;
    QComboBox* CB_Serial_Baud;
    QComboBox* CB_Serial_Par;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};
