#pragma once

#include <QObject>

class QWidget;

// While it lives, the program's windows take no input from the user (keys, mouse, wheel,
// touch, the close box) but go on painting and handling every other event, so the screen shows
// the truth during a long wait. Input that arrives meanwhile is dropped, not queued: it must
// not start anything once the wait is over. A click that brings one of the windows to the
// front sends them back behind the others, so the window of the program being waited for
// stays reachable.
class UserInputHold : public QObject {
    Q_OBJECT
public:
    // `front` is the window that is brought back to the front at the end when the windows
    // were sent back meanwhile.
    explicit UserInputHold(QWidget* front);
    ~UserInputHold() override;

    // Handles the events that are waiting, the user's input dropped.
    void handle_pending_events();

    // How often the windows were sent back because the user brought them forward.
    int times_sent_back() const { return times_sent_back_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void send_windows_back();

    QWidget* front_;
    int times_sent_back_ = 0;
    bool sending_back_ = false;
};
