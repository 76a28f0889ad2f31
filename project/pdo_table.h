#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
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

// The receive table's check: the message of its first failing cell, or nothing. COB-ID 0 is
// allowed here.
std::optional<std::string> check_receive_table(std::span<const PdoEntry> table);

// The transmit table's check: a message for every failing cell, in row order and COB-ID
// before Dimension within a row, each naming its row. Empty when the table passes.
std::vector<std::string> check_transmit_table(std::span<const PdoEntry> table);
