#pragma once

#include <QTableWidget>

class QKeyEvent;

// The grid of a PDO table, filled from the keyboard as a spreadsheet is. What is typed on a cell
// goes into that cell: a click on the current cell opens its editor at once (not after the
// double-click interval, when a key typed in between would miss it), and no key moves the
// current cell by searching for a row that starts with it, as a view does by default.
// Enter (Return or the keypad's Enter), on a cell or in its editor, takes what was typed and
// goes down exactly one row; it never reaches the dialog's OK. Tab goes from cell to cell and,
// past the last cell (Shift+Tab: before the first), on out of the grid; Ctrl+Tab and
// Ctrl+Shift+Tab leave it from any cell.
class PdoGrid : public QTableWidget {
public:
    PdoGrid(int rows, int columns, QWidget* parent);

    // Takes what an open cell editor holds into its cell and closes the editor, at once.
    void commit_editor();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class PdoCellKeys;
    // Enter and the keys that leave the grid, typed on a cell or in its editor; true when taken.
    bool take_key(const QKeyEvent& key);
    // The current cell is the last one Tab reaches (next) or the first one (not next).
    bool at_edge(bool next) const;
    void leave(bool next);
};
