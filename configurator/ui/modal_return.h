#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

// While one of the tool's dialogs is modal, the windows behind it take no input. A user who
// minimised the dialog would find the main window ignoring every click without a hint, and most
// window systems do not even tell a blocked window that it was clicked. So the tool's windows
// go and come back together: minimising the modal dialog minimises the windows it blocks, and
// restoring any of them (from the task bar) brings the dialog back, restored, raised and
// active. Where the window system does tell (a blocked window activated, clicked or asked to
// close), that brings the dialog back too. During the updater's wait (UserInputHold) the
// windows stay behind the updater's, as that hold wants.
class ModalReturn : public QObject {
    Q_OBJECT
public:
    ModalReturn();
    ~ModalReturn() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow_modal_state(QWidget* modal);
    static void bring_back(QWidget* modal);

    std::vector<QPointer<QWidget>> minimised_with_modal_;
};
