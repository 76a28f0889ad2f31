#pragma once

#include "project/pdo_file.h"
#include "project/pdo_table.h"

#include <QDialog>

#include <string>
#include <vector>

class Messages;
struct Workspace;
class QFrame;
class QPushButton;
class QTableWidget;

// What the receive and transmit PDO windows share: the grid sgA above a 41-pixel panel with
// OK and Cancel, filling it from the table's file on every showing and writing it back on OK.
// The two windows differ in their check.
class PdoTableDialog : public QDialog {
    Q_OBJECT

public:
    // Fills the grid: headers, row numbers, then the file's first ten rows.
    void FormShow();

    // The ten data rows as they stand in the grid, gaps included.
    std::vector<PdoEntry> grid_rows() const;

protected:
    struct Names {
        const char* form;
        const char* caption;
        const char* panel;
        const char* cancel;
    };
    PdoTableDialog(const Workspace& ws, Messages& messages, PdoDirection direction, const Names& names,
                   QWidget* parent);

    // The part of the grid that is the table: down to the first empty COB-ID.
    std::vector<PdoEntry> table() const;
    // Runs check_table; when it passes writes the file and closes with Accepted. A failed
    // check or save leaves the dialog open with the grid as the user left it.
    void ok_click();
    virtual bool check_table() = 0;

    void showEvent(QShowEvent* event) override;

    QPushButton* ok_button() const { return ok_; }
    Messages& messages_;

private:
    const std::string& file() const;

    const Workspace& ws_;
    PdoDirection direction_;
    QTableWidget* sgA;
    QFrame* panel_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
