#pragma once

#include <QPoint>
#include <QRect>
#include <QString>

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

// Controls placed at fixed pixel positions, as the windows are drawn, each carrying its name
// so that tests and accessibility tools find it. Font, colour and behaviour beyond this are
// left to the window.

// A label sized to its text in the parent's font.
QLabel* make_label(QWidget* parent, const char* name, const QString& text, QPoint at);
// A push button of the given geometry.
QPushButton* make_button(QWidget* parent, const char* name, const QString& caption, QRect geometry);
// A check box sized to its caption, unticked.
QCheckBox* make_box(QWidget* parent, const char* name, const QString& caption, QPoint at);
