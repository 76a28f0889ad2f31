/*
 * Styling helpers that each act on one widget: a small fixed font, a solid background colour
 * painted from the palette, and centring on the window's own screen, or the primary one when it
 * has none.
 */
#include "window_style.h"

#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QWidget>

void apply_tool_font(QWidget* window)
{
    QFont font("Verdana");
    font.setPointSize(8);
    window->setFont(font);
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
    // The frame keeps its size and only its centre moves, onto the part of the screen that panels
    // leave free.
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}
