#pragma once

#include <QEvent>
#include <QObject>

class QWidget;

// While it lives, the program's windows take no input from the user (keys, mouse, wheel,
// touch, the close box) but go on painting and handling every other event, so the screen shows
// the truth during a long wait. Input that arrives meanwhile is dropped, not queued: it must
// not start anything once the wait is over. Whatever the user does to bring one of the windows
// forward (activating it, clicking it, even where the click is dropped, or asking it to close)
// sends them back behind the others, so the window of the program being waited for stays in
// view: a window manager that raises a window on a click does so whether or not the window
// takes the click, and tells nothing of it when the window was active already.
class UserInputHold : public QObject {
    Q_OBJECT
public:
    // `front` is the window that is brought back to the front at the end when the windows
    // were sent back meanwhile.
    explicit UserInputHold(QWidget* front);
    ~UserInputHold() override;

    // Handles the events that are waiting, the user's input dropped.
    void handle_pending_events();

    // The program waited for goes on after the hold: `front` is not brought forward at the end,
    // so its window stays above the tool's.
    void stay_behind() { stay_behind_ = true; }

    // Whether a hold is on: the tool's windows stay behind, whatever asks them forward.
    static bool holding() { return holds_ > 0; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void send_back();

    QWidget* front_;
    int times_sent_back_ = 0;
    bool sending_back_ = false;
    bool stay_behind_ = false;
    static inline int holds_ = 0;
};

// Whether the user, by this event from the window system, asks to have a window forward: a click
// on it or its frame (even one that it does not take), its activation, or a request to close it.
bool brings_window_forward(QObject* watched, QEvent::Type type);

// Sends every visible window of the program behind the windows of the other programs. A
// program cannot raise another program's window on every system, but it can always step back
// from in front of it.
void send_windows_back();
