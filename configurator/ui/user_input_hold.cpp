/*
 * Keeps the user's input from the program's windows while an object lives. The constructor puts
 * one filter on the whole application and counts the hold. The filter drops input from the window
 * system and sends every visible window back whenever the user tries to bring one forward. The
 * destructor takes the filter off and raises `front` again, but only if windows were sent back and
 * `stay_behind` was not called.
 */
#include "configurator/ui/user_input_hold.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Input kinds dropped during a hold; paint, resize and timer events are not listed, so they still
// run.
bool is_user_input(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: return true;
    default: return false;
    }
}

} // namespace

bool brings_window_forward(QObject* watched, QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Close: return true;
    // Only a top-level window's own activation counts, not the same event reaching the widgets
    // inside it.
    case QEvent::WindowActivate: return watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow();
    default: return false;
    }
}

void send_windows_back()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            w->lower();
    }
}

UserInputHold::UserInputHold(QWidget* front) : front_(front)
{
    qApp->installEventFilter(this);
    // holds_ counts nested holds, so holding() stays true until the last one ends.
    ++holds_;
}

UserInputHold::~UserInputHold()
{
    --holds_;
    qApp->removeEventFilter(this);
    // The wait is over: the window the user was working in comes back to the front.
    if (!stay_behind_ && times_sent_back_ > 0 && front_ && front_->isVisible()) {
        front_->window()->raise();
        front_->window()->activateWindow();
    }
}

// Events handled here still pass the filter, so input queued among them is dropped.
void UserInputHold::handle_pending_events() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

bool UserInputHold::eventFilter(QObject* watched, QEvent* event)
{
    // Only what comes from the window system is the user's; the program's own events pass.
    if (!event->spontaneous())
        return QObject::eventFilter(watched, event);
    // This runs before the input is dropped, so a dropped click still sends the windows back.
    if (brings_window_forward(watched, event->type()))
        send_back();
    if (is_user_input(event->type()))
        return true;
    // Close is not listed as input, so it needs its own case; ignore() keeps the window open.
    if (event->type() == QEvent::Close) {
        event->ignore(); // the close box does nothing during the wait
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void UserInputHold::send_back()
{
    // Guards against a nested call while the windows are being lowered.
    if (sending_back_)
        return;
    sending_back_ = true;
    ++times_sent_back_;
    send_windows_back();
    sending_back_ = false;
}
