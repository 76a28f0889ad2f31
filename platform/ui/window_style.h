#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QWidget;

// The look the suite's windows share.

// The background of the configuration tool's windows.
inline const QColor main_background(248, 247, 237);

// Verdana 8 points (or the nearest font the system has).
QFont tool_font();
// Gives the window the tool font; its controls inherit it.
void apply_tool_font(QWidget* window);
// Gives the label its own font and resizes it to its text in that font.
void fit_to_font(QLabel* label, const QFont& font);
// Fills the window's background with the given colour.
void apply_background(QWidget* window, const QColor& colour);
// Moves a top-level window to the middle of its screen.
void centre_on_screen(QWidget* window);
