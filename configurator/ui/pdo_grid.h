#pragma once

#include <QTableWidget>

// The grid of a PDO table, filled from the keyboard as a spreadsheet is. What is typed on a cell
// goes into that cell: a click on the current cell opens its editor at once (not after the
// double-click interval, when a key typed in between would miss it), and no key moves the
// current cell by searching for a row that starts with it, as a view does by default. Enter
// takes what was typed and goes down to the next row's cell; it never reaches the dialog's OK.
class PdoGrid : public QTableWidget {
public:
    PdoGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {}

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void go_down();
    bool going_down_ = false;
};
