#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One PDO as the user typed it; every field is kept as text, exactly as typed.
struct PdoEntry {
    std::string COB_ID;
    std::string Dimension;
    std::string Mnemonic;

    bool operator==(const PdoEntry&) const = default;
};

// Data rows of the PDO grids (num_sdo and NTPDO of the two dialogs).
inline constexpr std::size_t Pdo_Grid_Rows = 10;

// The table the grid holds: its rows from the first down to the last one before the first
// empty COB-ID cell, at most Pdo_Grid_Rows. Rows after such a gap are not part of it.
std::span<const PdoEntry> pdo_table(std::span<const PdoEntry> grid_rows);

// The rows of the grid that the table leaves out although something is typed in them: the row
// whose empty COB-ID ends the table when another of its cells holds text, and every later row
// with any text. Rows are counted from 1; empty when nothing typed is left out.
struct RowsLeftOut {
    std::size_t gap_row = 0; // the row whose empty COB-ID ends the table; 0 when none is left out
    std::vector<std::size_t> rows;
    bool operator==(const RowsLeftOut&) const = default;
};
RowsLeftOut rows_left_out(std::span<const PdoEntry> grid_rows);

// What OK asks before a save that leaves typed rows out, or nothing when it leaves none out:
// "Rows 6 and 7 lie after the empty row 5 and will not be saved. Save anyway?"
std::optional<std::string> rows_left_out_question(std::span<const PdoEntry> grid_rows);

// Rows named in a message: "row 6", "rows 6 and 7", "rows 6, 7 and 9".
std::string row_list(std::span<const std::size_t> rows);
// A run of rows named in a message: "row 11", "rows 11 to 14".
std::string row_range(std::size_t first, std::size_t last);

// A COB-ID where no typed text is at hand (an image's entry): "0x" and at least three
// hexadecimal digits, as the check's messages write the range.
std::string hex_cob_id(std::uint32_t value);

enum class PdoColumn { COB_ID, Dimension };

// A cell of a table out of the range its editor accepts (an invalid text counts as -1).
struct PdoCellProblem {
    std::size_t row; // counting from 1
    PdoColumn column;
    std::string value; // the text as typed
    std::string_view range; // "between 0x000 and 0x7FF", as the editor's message writes it
    bool operator==(const PdoCellProblem&) const = default;
};

// Every failing cell of a table, in row order and COB-ID before Dimension within a row.
std::vector<PdoCellProblem> receive_table_problems(std::span<const PdoEntry> table);
std::vector<PdoCellProblem> transmit_table_problems(std::span<const PdoEntry> table);

// The error box OK shows for a table that fails its check: one line for every failing cell, in
// row order and COB-ID before Dimension within a row, each naming its row, its column and what
// was typed. The receive table's lines keep its check's words and add the cell:
//   Error! The COB-ID must be between 0x000 and 0x7FF (row 2: "0x800")
// the transmit table's name the row already and add what was typed:
//   Error in row 2. Cob-id must be between 0x001 and 0x7FF ("0" typed)
// Nothing when the table passes. COB-ID 0 is allowed in the receive table only.
std::optional<std::string> check_receive_table(std::span<const PdoEntry> table);
std::optional<std::string> check_transmit_table(std::span<const PdoEntry> table);
