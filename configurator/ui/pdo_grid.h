#pragma once

#include <QTableWidget>

// The grid of a PDO table. What is typed on a cell goes into that cell: a click on the current
// cell opens its editor at once (not after the double-click interval, when a key typed in
// between would miss it), and no key moves the current cell by searching for a row that starts
// with it, as a view does by default.
class PdoGrid : public QTableWidget {
public:
    PdoGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent) {}

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyboardSearch(const QString& search) override;
};
