#pragma once

#include <QColor>

class QWidget;

// The look shared by the tool's windows.
inline const QColor main_background(248, 247, 237);

// Verdana 8 points (or the nearest font the system has).
void apply_tool_font(QWidget* window);
// Fills the window's background with the given colour.
void apply_background(QWidget* window, const QColor& colour);
// Moves a top-level window to the middle of its screen.
void centre_on_screen(QWidget* window);
