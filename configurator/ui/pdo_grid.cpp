#include "configurator/ui/pdo_grid.h"

#include <QKeyEvent>

bool PdoGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A double click edits too, so a click on the current cell needs no wait to tell them apart.
    return QTableWidget::edit(index, trigger == SelectedClicked ? DoubleClicked : trigger, event);
}

void PdoGrid::keyboardSearch(const QString& /*search*/) {}

void PdoGrid::keyPressEvent(QKeyEvent* event)
{
    // Enter, typed in a cell's editor or on a cell: going down takes what was typed.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        go_down();
        event->accept(); // never on to the dialog's OK
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void PdoGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableWidget::closeEditor(editor, hint);
    // An editor that took Enter itself ends this way; one ended by going down does too, once.
    if (hint == QAbstractItemDelegate::SubmitModelCache && !going_down_)
        go_down();
}

void PdoGrid::go_down()
{
    going_down_ = true;
    if (currentRow() + 1 < rowCount())
        setCurrentCell(currentRow() + 1, currentColumn());
    going_down_ = false;
}
