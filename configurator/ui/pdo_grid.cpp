#include "configurator/ui/pdo_grid.h"

#include <QKeyEvent>
#include <QStyledItemDelegate>

// The cell editors' Enter and Tab reach the grid before the editor: the default delegate takes
// Enter by a commit and close it queues, which arrives after the grid has gone down already
// (once counted as a second Enter), and keeps Tab in the last cell's editor inside the grid.
class PdoCellKeys : public QStyledItemDelegate {
public:
    explicit PdoCellKeys(PdoGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && grid_->take_key(*static_cast<QKeyEvent*>(event)))
            return true;
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    PdoGrid* grid_;
};

namespace {

bool is_enter(const QKeyEvent& key)
{
    // The keypad's Enter carries the keypad modifier; either key, alone, is Enter.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

PdoGrid::PdoGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent)
{
    setItemDelegate(new PdoCellKeys(this));
}

void PdoGrid::commit_editor()
{
    if (state() != EditingState)
        return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

bool PdoGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // A double click edits too, so a click on the current cell needs no wait to tell them apart.
    return QTableWidget::edit(index, trigger == SelectedClicked ? DoubleClicked : trigger, event);
}

void PdoGrid::keyboardSearch(const QString& /*search*/) {}

void PdoGrid::keyPressEvent(QKeyEvent* event)
{
    if (take_key(*event)) {
        event->accept(); // Enter never goes on to the dialog's OK
        return;
    }
    QTableWidget::keyPressEvent(event);
}

bool PdoGrid::take_key(const QKeyEvent& key)
{
    if (is_enter(key)) {
        commit_editor();
        if (currentRow() + 1 < rowCount())
            setCurrentCell(currentRow() + 1, currentColumn());
        return true;
    }
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (!tab || (key.modifiers() & Qt::AltModifier))
        return false;
    const bool next = key.key() == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier);
    if (!(key.modifiers() & Qt::ControlModifier) && !at_edge(next))
        return false; // on to the next cell, as a view goes
    leave(next);
    return true;
}

bool PdoGrid::focusNextPrevChild(bool next)
{
    // Tab on a cell not being edited comes here rather than as a key.
    if (at_edge(next)) {
        leave(next);
        return true;
    }
    return QTableWidget::focusNextPrevChild(next);
}

bool PdoGrid::at_edge(bool next) const
{
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return true;
    if (next)
        return current.row() == rowCount() - 1 && current.column() == columnCount() - 1;
    if (current.row() != 0)
        return false;
    for (int c = 0; c < current.column(); ++c) {
        const QTableWidgetItem* cell = item(0, c);
        if (cell && (cell->flags() & Qt::ItemIsEnabled))
            return false;
    }
    return true; // the row numbers before it are no stop
}

void PdoGrid::leave(bool next)
{
    commit_editor();
    QWidget::focusNextPrevChild(next);
}
