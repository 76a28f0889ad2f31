#pragma once

#include "project/comm_param_table.h"
#include "project/file_snapshot.h"

#include "configurator/ui/editor_dialog.h"

#include <array>
#include <optional>
#include <string_view>

class Messages;
struct Workspace;
class QGroupBox;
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
    // Makes the control of a parameter (a check box with its caption) in parent and keeps it
    // at the parameter's row.
    QWidget* place(std::string_view element, QWidget* parent, const char* box_caption = "");
    CommParams form_values() const;
    void set_form_values(const CommParams& params);

    const Workspace& ws_;
    bool Is_Change = false;
    std::optional<FileSnapshot> shown_file_; // the file as the last showing read it

    QGroupBox* GB_CANopen;
    QGroupBox* GB_Serial;
    // The parameters' controls, one for each row of Comm_Param_Table, in its order.
    std::array<QWidget*, Comm_Param_Table.size()> fields_{};
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};
