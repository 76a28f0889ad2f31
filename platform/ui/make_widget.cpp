/*
 * Each helper creates its control as a child of the parent, sets its object name and places it.
 * The label and the check box are moved to a point and sized to their text, while the button takes
 * its whole rectangle.
 */
#include "platform/ui/make_widget.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

QLabel* make_label(QWidget* parent, const char* name, const QString& text, QPoint at)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->move(at);
    label->adjustSize();
    return label;
}

QPushButton* make_button(QWidget* parent, const char* name, const QString& caption, QRect geometry)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

QCheckBox* make_box(QWidget* parent, const char* name, const QString& caption, QPoint at)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->move(at);
    box->adjustSize();
    return box;
}
