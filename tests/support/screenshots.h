#pragma once

class QWidget;

// Saves a picture of the window as NAME.png in $BREVOLT_SCREENSHOT_DIR, when that is set; the
// README's pictures are made this way.
void save_screenshot(QWidget* window, const char* name);

// The same, with an open pop-up (a drop-down list) drawn over the window where it stands.
void save_screenshot_with_popup(QWidget* window, QWidget* popup, const char* name);
