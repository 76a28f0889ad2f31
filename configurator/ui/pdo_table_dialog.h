#pragma once

#include "project/file_snapshot.h"
#include "project/pdo_file.h"
#include "project/pdo_table.h"

#include "configurator/ui/editor_dialog.h"

#include <optional>
#include <string>
#include <vector>

class Messages;
struct Workspace;
class QFrame;
class QPushButton;
class PdoGrid;

// What the receive and transmit PDO windows share: the grid sgA above a 41-pixel panel with
// OK and Cancel, filling it from the table's file on every showing and writing it back on OK.
// The two windows differ in their check.
class PdoTableDialog : public EditorDialog {
    Q_OBJECT

public:
    // Fills the grid: headers, row numbers, then the file's first ten rows.
    void FormShow();

    // The ten data rows as they stand in the grid, gaps included.
    std::vector<PdoEntry> grid_rows() const;

    // The check OK runs: one error box naming every cell out of its range (row, column and
    // what was typed), the first of them made current; true when the table passes.
    bool ControlloDati();

    // "Import EDS...": asks for a peer device's EDS or DCF file and its node id, and replaces the
    // grid's rows with the device's PDOs that this table takes (the receive table its transmit
    // PDOs, the transmit table its receive PDOs), saying what was left out. Nothing is saved
    // until OK.
    void import_eds_click();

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
    // Runs the check; when it passes, asks before a save that leaves typed rows out, gives a
    // COB-ID to two PDOs or puts a PDO on an identifier the network keeps, or overwrites a file changed on disk since it was shown; then writes
    // the file and closes with Accepted. A failed check or save, or a No, leaves the dialog open
    // with the grid as the user left it.
    void ok_click();

    void showEvent(QShowEvent* event) override;
    // The grid differs from what the last showing put in it.
    bool has_changes() const override { return grid_rows() != shown_rows_; }

    QPushButton* ok_button() const { return ok_; }

private:
    const std::string& file() const;
    const std::string& other_file() const;
    // The other table as saved: the rows its own dialog would show and keep.
    std::vector<PdoEntry> other_table() const;
    // Asks the question, if there is one; true when the user answered No.
    bool declined(const std::optional<std::string>& question);

    // The converter's node id as the communication parameters give it, or nothing when they
    // refuse it or cannot be read.
    std::optional<unsigned> node_id() const;

    // Of the identifiers shared by two PDOs or kept by the network, those the user has not yet
    // accepted: all of them, unless the last save here accepted some for this very file, beside
    // the same other table.
    std::vector<std::string> not_yet_accepted(const std::vector<std::string>& findings,
                                              const std::vector<PdoEntry>& other) const;

    // What the last save answered Yes to, or saved without a question: the file as written, the
    // other table beside it and every shared or network identifier it held.
    struct AcceptedFindings {
        FileSnapshot saved;
        std::vector<PdoEntry> other_table;
        std::vector<std::string> findings;
    };

    const Workspace& ws_;
    PdoDirection direction_;
    std::optional<AcceptedFindings> accepted_;
    std::optional<FileSnapshot> shown_file_; // the file as the last showing read it
    std::vector<PdoEntry> shown_rows_; // the grid as the last showing filled it
    std::size_t file_entries_ = 0; // the entries of the file as the last showing read it
    PdoGrid* sgA;
    QFrame* panel_;
    QPushButton* ok_;
    QPushButton* cancel_;
    QPushButton* import_;
};
