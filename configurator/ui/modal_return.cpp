#include "configurator/ui/modal_return.h"

#include "configurator/ui/user_input_hold.h"

#include <QApplication>
#include <QEvent>

ModalReturn::ModalReturn() { qApp->installEventFilter(this); }

ModalReturn::~ModalReturn() { qApp->removeEventFilter(this); }

bool ModalReturn::eventFilter(QObject* watched, QEvent* event)
{
    if (UserInputHold::holding() || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !widget->isWindow())
        return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::WindowStateChange) {
        if (widget == modal)
            follow_modal_state(modal);
        else if (!widget->isMinimized() && modal->isMinimized())
            bring_back(modal); // a blocked window restored, from the task bar or by the program
        return QObject::eventFilter(watched, event);
    }
    // Only the user's own doing, from the window system.
    if (widget != modal && event->spontaneous() && brings_window_forward(watched, event->type()))
        bring_back(modal);
    return QObject::eventFilter(watched, event);
}

void ModalReturn::follow_modal_state(QWidget* modal)
{
    if (modal->isMinimized()) {
        // The whole tool goes to the task bar, as it would with the dialog's owner minimised.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != modal && w->isVisible() && !w->isMinimized()) {
                minimised_with_modal_.emplace_back(w);
                w->showMinimized();
            }
        }
        return;
    }
    // Back from the task bar: the windows it took with it come back behind it.
    std::vector<QPointer<QWidget>> back;
    back.swap(minimised_with_modal_);
    for (const QPointer<QWidget>& w : back)
        if (w && w->isMinimized())
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    modal->raise();
    modal->activateWindow();
}

void ModalReturn::bring_back(QWidget* modal)
{
    if (modal->isMinimized()) {
        modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized); // follow_modal_state does the rest
        return;
    }
    modal->raise();
    modal->activateWindow();
}
