#include "platform/ui/keyboard_focus.h"

#include <QWidget>

void show_focus_on(QWidget* control)
{
    // The styles frame the focused control only in a window the keyboard has moved in.
    control->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    control->setFocus(Qt::OtherFocusReason);
}
