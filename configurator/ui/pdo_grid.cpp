#include "configurator/ui/pdo_grid.h"

#include "platform/messages.h"
#include "project/pdo_paste.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

bool is_enter(const QKeyEvent& key)
{
    // The keypad's Enter carries the keypad modifier; either key, alone, is Enter.
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
        && (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Ctrl+C and Ctrl+V also where the platform's own keys for copy and paste are others.
bool is_copy(const QKeyEvent& key)
{
    return key.matches(QKeySequence::Copy) || (key.key() == Qt::Key_C && key.modifiers() == Qt::ControlModifier);
}

bool is_paste(const QKeyEvent& key)
{
    return key.matches(QKeySequence::Paste) || (key.key() == Qt::Key_V && key.modifiers() == Qt::ControlModifier);
}

QString clipboard_text() { return QGuiApplication::clipboard()->text(); }

} // namespace

// The cell editors' Enter and Tab reach the grid before the editor: the default delegate takes
// Enter by a commit and close it queues, which arrives after the grid has gone down already
// (once counted as a second Enter), and keeps Tab in the last cell's editor inside the grid.
class PdoCellKeys : public QStyledItemDelegate {
public:
    explicit PdoCellKeys(PdoGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

protected:
    bool eventFilter(QObject* editor, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (grid_->take_key(*key))
                return true;
            if (is_paste(*key) && grid_->take_paste_in_editor(qobject_cast<QWidget*>(editor)))
                return true;
        }
        return QStyledItemDelegate::eventFilter(editor, event);
    }

private:
    PdoGrid* grid_;
};

PdoGrid::PdoGrid(int rows, int columns, Messages& messages, QWidget* parent)
    : QTableWidget(rows, columns, parent), messages_(messages)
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

std::vector<PdoEntry> PdoGrid::rows() const
{
    std::vector<PdoEntry> entries(static_cast<std::size_t>(rowCount()));
    for (int r = 0; r < rowCount(); ++r)
        for (std::size_t f = 0; f < Pdo_Fields; ++f)
            if (const QTableWidgetItem* cell = item(r, static_cast<int>(f) + 1))
                pdo_field(entries[static_cast<std::size_t>(r)], f) = cell->text().toStdString();
    return entries;
}

void PdoGrid::copy() const
{
    const QModelIndex current = currentIndex();
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    int top = current.row(), bottom = current.row(), left = current.column(), right = current.column();
    if (ranges.size() == 1) {
        top = ranges.front().topRow();
        bottom = ranges.front().bottomRow();
        left = ranges.front().leftColumn();
        right = ranges.front().rightColumn();
    }
    left = std::max(left, 1); // the row numbers are not the table's
    if (top < 0 || left > right)
        return;
    CellBlock block;
    for (int r = top; r <= bottom; ++r) {
        std::vector<std::string>& cells = block.emplace_back();
        for (int c = left; c <= right; ++c) {
            const QTableWidgetItem* cell = item(r, c);
            cells.push_back(cell ? cell->text().toStdString() : std::string());
        }
    }
    QGuiApplication::clipboard()->setText(QString::fromStdString(cell_block_text(block)));
}

void PdoGrid::paste()
{
    const QModelIndex current = currentIndex();
    if (!current.isValid() || current.column() < 1)
        return;
    const std::vector<PdoEntry> before = rows();
    const PdoPaste paste
        = paste_cell_block(before, static_cast<std::size_t>(current.row()) + 1,
                           static_cast<std::size_t>(current.column()) - 1, clipboard_text().toStdString());
    if (paste.refusal) {
        messages_.error(*paste.refusal);
        return;
    }
    if (paste.height == 0)
        return;
    for (int r = 0; r < rowCount(); ++r) {
        for (std::size_t f = 0; f < Pdo_Fields; ++f) {
            const std::string& text = pdo_field(paste.rows[static_cast<std::size_t>(r)], f);
            QTableWidgetItem* cell = item(r, static_cast<int>(f) + 1);
            if (cell && text != pdo_field(before[static_cast<std::size_t>(r)], f))
                cell->setText(QString::fromStdString(text));
        }
    }
    // The pasted block shows selected, as a spreadsheet shows it; typing goes on in its first cell.
    clearSelection();
    setRangeSelected(QTableWidgetSelectionRange(current.row(), current.column(),
                                                current.row() + static_cast<int>(paste.height) - 1,
                                                current.column() + static_cast<int>(paste.width) - 1),
                     true);
}

bool PdoGrid::take_paste_in_editor(QWidget* editor)
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QModelIndex current = currentIndex();
    if (!line || !current.isValid() || current.column() < 1)
        return false;
    const std::string text = clipboard_text().toStdString();
    // Refused, the editor stays open with what was typed, as on a cell nothing changes.
    const PdoPaste trial = paste_cell_block(rows(), static_cast<std::size_t>(current.row()) + 1,
                                            static_cast<std::size_t>(current.column()) - 1, text);
    if (trial.refusal) {
        messages_.error(*trial.refusal);
        return true;
    }
    if (trial.height == 1 && trial.width == 1) {
        // One cell goes in where the cursor is, without the line break a spreadsheet ends it with.
        line->insert(QString::fromStdString(parse_cell_block(text).front().front()));
        return true;
    }
    if (trial.height > 0) {
        commit_editor(); // what was typed stays where the block does not reach
        paste();
    }
    return true;
}

void PdoGrid::keyPressEvent(QKeyEvent* event)
{
    if (state() != EditingState && (is_copy(*event) || is_paste(*event))) {
        if (is_copy(*event))
            copy();
        else
            paste();
        event->accept();
        return;
    }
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
