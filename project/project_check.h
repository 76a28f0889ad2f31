#pragma once

#include <cstddef>
#include <string>
#include <vector>

// What is wrong with a project's files, each found the way the editors find it on OK.
enum class FindingKind {
    Unreadable, // a file is there but cannot be read or parsed
    NotRead, // a file starts with something other than its root, so none of it is read
    Range, // a value out of the range its editor accepts
    ListIndex, // a list index in ParGen.xml that selects no item
    RowsLeftOut, // typed rows after the row that ends a PDO table
    DuplicateCobId, // one CAN identifier given to two PDOs
    BeyondGrid, // rows past the editor's ten: the image holds them, the editor never shows them
    NotAsWritten, // a check box holding anything but 0 or 1: the image stores another value
    UnknownElement, // an element of ParGen.xml that no parameter has: not read
    RepeatedElement, // a parameter's element given again: only the first is read
    MissingElement, // a parameter without its element: stored at its default
    CountWraps, // more entries than the image's one-byte count holds: it stores the count modulo 256
    ReservedCobId, // a PDO on an identifier the network keeps for other services
};

// "unreadable", "not-read", "range", "list-index", "rows-left-out", "duplicate-cob-id", "beyond-grid",
// "not-as-written", "unknown-element", "repeated-element", "missing-element", "count-wraps",
// "reserved-cob-id".
const char* finding_kind_name(FindingKind kind);

struct ProjectFinding {
    std::string file; // the file's path, as the folder was given
    std::size_t row = 0; // the PDO table's row, counting from 1; 0 when the finding has none
    FindingKind kind;
    std::string message; // without the file or the row, without a full stop
    bool operator==(const ProjectFinding&) const = default;
};

// Every finding the editors of the project in dir would make on OK, and every value the image
// built from the files would not store as written (with what it stores instead), in the order of
// the files (ParGen.xml, RPDOs.xml, TPDOs.xml), then the identifiers used twice, then the rows on
// identifiers the network keeps for other services (the converter's own emergency identifier
// taken from ParGen.xml's ID Device). The tables are what the
// editors show: the first ten rows of each file; rows after them, which an image built from the
// file holds but no editor shows or keeps, are one finding of their own. A file that does not exist is what the editors
// make of it (the defaults, an empty table) and no finding (a ParGen.xml that is there has a
// finding for each parameter it lacks); a table whose file cannot be read
// is one finding and takes part in no other check.
std::vector<ProjectFinding> check_project_folder(const std::string& dir);

// A finding as brevolt-image prints it: "FILE:ROW: message", or "FILE: message" without a row.
std::string finding_line(const ProjectFinding& finding);
