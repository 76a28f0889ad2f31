#include "platform/ui/window_style.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPalette>
#include <QScreen>
#include <QWidget>

QFont tool_font()
{
    QFont font("Verdana");
    font.setPointSize(8);
    return font;
}

void apply_tool_font(QWidget* window) { window->setFont(tool_font()); }

void fit_to_font(QLabel* label, const QFont& font)
{
    label->setFont(font);
    label->adjustSize();
}

void apply_background(QWidget* window, const QColor& colour)
{
    QPalette p = window->palette();
    p.setColor(QPalette::Window, colour);
    window->setPalette(p);
    window->setAutoFillBackground(true);
}

void centre_on_screen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
