#pragma once

#include "project/pdo_table.h"

#include <QTableWidget>

#include <vector>

class Messages;
class QKeyEvent;

// The grid of a PDO table, filled from the keyboard as a spreadsheet is. What is typed on a cell
// goes into that cell: a click on the current cell opens its editor at once (not after the
// double-click interval, when a key typed in between would miss it), and no key moves the
// current cell by searching for a row that starts with it, as a view does by default.
// Enter (Return or the keypad's Enter), on a cell or in its editor, takes what was typed and
// goes down exactly one row; it never reaches the dialog's OK. Tab goes from cell to cell and,
// past the last cell (Shift+Tab: before the first), on out of the grid; Ctrl+Tab and
// Ctrl+Shift+Tab leave it from any cell.
// Copy (Ctrl+C) puts the selected block, or the current cell, on the clipboard as the
// tab-separated lines spreadsheet programs exchange; Paste (Ctrl+V) puts such a block into the
// cells from the current one, as typing it would, or refuses the whole block in an error box.
// Column 0 holds the row numbers; columns 1 to 3 a PDO entry's COB-ID, Dimension and Mnemonic.
class PdoGrid : public QTableWidget {
public:
    PdoGrid(int rows, int columns, Messages& messages, QWidget* parent);

    // Takes what an open cell editor holds into its cell and closes the editor, at once.
    void commit_editor();

    // The data rows as they stand, gaps included.
    std::vector<PdoEntry> rows() const;

    void copy() const;
    void paste();

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class PdoCellKeys;
    // Enter and the keys that leave the grid, typed on a cell or in its editor; true when taken.
    bool take_key(const QKeyEvent& key);
    // Paste typed in a cell's editor: one cell's text goes in at the cursor, a block as on the
    // cell; true when taken.
    bool take_paste_in_editor(QWidget* editor);
    // The current cell is the last one Tab reaches (next) or the first one (not next).
    bool at_edge(bool next) const;
    void leave(bool next);

    Messages& messages_;
};
