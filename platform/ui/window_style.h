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
// Moves a top-level window to the middle of its screen, kept on it as keep_on_screen does.
void centre_on_screen(QWidget* window);
// Moves a top-level window, frame and title bar included, into the free area of its screen as
// far as it fits; a window larger than that area has its top left corner (title bar, menu) in it.
void keep_on_screen(QWidget* window);

// Makes a window that is larger than the free area of its screen (a small screen, a large scale
// factor) fit in it, title bar and frame included. A window whose controls stand at fixed
// positions keeps them, in a scroll area as large as the screen allows; one with a layout, or
// one that places its controls itself on resizing (Fit::shrink), is made smaller. A window
// that fits is left as it is. Called when the window is shown, before it is centred.
enum class Fit { scroll, shrink };
void fit_to_screen(QWidget* window, Fit how = Fit::scroll);

// How far apart two colours are in lightness, as the WCAG measure it: 1 (the same) to 21
// (black on white). Text below 3 against its ground is hard to read.
double contrast_ratio(const QColor& a, const QColor& b);
