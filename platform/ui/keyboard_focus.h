#pragma once

class QWidget;

// Gives a control the keyboard focus and makes the focus show on it, as it does once the user
// has pressed Tab: a window that opens with its first control framed tells a keyboard user
// where typing and Enter go.
void show_focus_on(QWidget* control);
