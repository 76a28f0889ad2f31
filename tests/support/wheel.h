#pragma once

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

// Turns the mouse wheel with the pointer over a widget, by notches (positive: away from the
// user, which scrolls up). The turn reaches the window as the window system delivers it, so Qt
// itself finds the widget under the pointer and hands a turn that widget leaves on to the
// widgets below it, as it does only for the window system's own events.
inline void turn_wheel(QWidget* over, int notches)
{
    QWidget* window = over->window();
    const QPointF at = over->mapTo(window, over->rect().center());
    QWheelEvent turn(at, over->mapToGlobal(over->rect().center()), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&turn);
    QApplication::instance()->notify(window->windowHandle(), &turn); // sendEvent would make it the program's own

    QCoreApplication::processEvents();
}
