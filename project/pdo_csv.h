#pragma once

#include "project/pdo_table.h"

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Both PDO tables as one CSV text (RFC 4180: fields apart by commas, records ending in CRLF, a
// field holding a comma, a double quote or a line break written between double quotes with its
// quotes doubled), UTF-8, for spreadsheet programs. A header row names the columns:
//   Table,Row,COB-ID,Dimension,Mnemonic
// then one record per row, the receive table's first: Table is "receive" or "transmit", Row
// counts each table's rows from 1, and the cells are the texts as written in the project's files.
namespace pdo_csv {
inline constexpr std::string_view Table = "Table";
inline constexpr std::string_view Row = "Row";
inline constexpr std::string_view Receive = "receive";
inline constexpr std::string_view Transmit = "transmit";
} // namespace pdo_csv

std::string pdo_tables_csv(std::span<const PdoEntry> receive, std::span<const PdoEntry> transmit);

// What a CSV text cannot give the tables: its line (counting from 1, the line a record starts
// on), the column's name from the header (empty when the fault is not one cell's) and why.
struct PdoCsvProblem {
    std::size_t line;
    std::string column;
    std::string message; // without the line, without a full stop
    bool operator==(const PdoCsvProblem&) const = default;
};

struct PdoCsvTables {
    std::vector<PdoEntry> receive;
    std::vector<PdoEntry> transmit;
    std::vector<PdoCsvProblem> problems; // in line order; the tables are not to be used when any
};

// Reads the tables from CSV text as a spreadsheet program writes it, refusing what the PDO
// editors would refuse on OK and what their cells cannot hold:
//   - a UTF-8 byte order mark at the start is skipped; records may end in CRLF or LF; a record
//     whose fields are all empty (an empty line) is skipped;
//   - the first record is the header: it names each of the columns Table, Row, COB-ID,
//     Dimension and Mnemonic once, in any order, and no other;
//   - every record has as many fields as the header; a quoted field may hold commas, doubled
//     quotes and line breaks; a quote that is not closed, or text after a closing quote, stops
//     the reading;
//   - a table's rows come in order, Row 1, 2, 3 ..., at most ten, as the editors' grids hold;
//   - a cell holding a line break, a tab or another control character (which typing cannot put
//     in a cell), or bytes that are not UTF-8, is refused;
//   - each COB-ID and Dimension must pass the editor's check of its table (COB-ID 0 in the
//     receive table only), an empty COB-ID too: in the editors it would end the table.
// The COB-ID that two rows share is no problem here: the editors ask about it, and let it pass.
PdoCsvTables read_pdo_tables_csv(std::string_view text);

// "PATH:LINE: message", as the command line prints a problem.
std::string pdo_csv_problem_line(const std::string& path, const PdoCsvProblem& problem);
