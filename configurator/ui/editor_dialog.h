#pragma once

#include <QDialog>

class Messages;

// A dialog that edits a project file. Every way out that drops unsaved changes (Cancel, Esc, the
// close box, which all reject the dialog) asks the same question first, with No as the default;
// once the tool is told to end, editors close without asking, so that nothing holds it.
class EditorDialog : public QDialog {
public:
    // Asked before changes are dropped.
    static constexpr const char* Leave_Question = "Do you want to exit without saving changes?";

    // Closes with Rejected, after asking when something was changed.
    void reject() override;

    // The tool's stop signals (SIGTERM, SIGINT, SIGHUP) close every window: from then on the
    // editors drop their changes without asking.
    static void set_tool_ending(bool ending) { tool_ending_ = ending; }

protected:
    EditorDialog(Messages& messages, QWidget* parent, Qt::WindowFlags flags = {})
        : QDialog(parent, flags), messages_(messages)
    {
    }
    // Whether the dialog holds something the user changed and did not save.
    virtual bool has_changes() const = 0;

    Messages& messages_;

private:
    static inline bool tool_ending_ = false;
};
