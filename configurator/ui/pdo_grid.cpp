#include "configurator/ui/pdo_grid.h"

bool PdoGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A double click edits too, so a click on the current cell needs no wait to tell them apart.
    return QTableWidget::edit(index, trigger == SelectedClicked ? DoubleClicked : trigger, event);
}

void PdoGrid::keyboardSearch(const QString& /*search*/) {}
