#pragma once

#include "project/pdo_table.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class XmlNode;

enum class PdoDirection { Receive, Transmit };

// The names the PDO files give their entries and the entries' attributes.
namespace pdo_xml {
inline constexpr std::string_view Row = "row";
inline constexpr std::string_view COB_ID = "COB-ID";
inline constexpr std::string_view Dimension = "Dimension";
inline constexpr std::string_view Mnemonic = "Mnemonic";
} // namespace pdo_xml

// "RPDO" for RPDOs.xml, "TPDO" for TPDOs.xml.
std::string_view pdo_root_name(PdoDirection direction);

// "receive" or "transmit", as messages name the tables.
std::string_view pdo_table_word(PdoDirection direction);

// A cell out of its editor's range in words, without a full stop:
// "transmit row 1: COB-ID \"0x900\" is not between 0x001 and 0x7FF".
std::string pdo_cell_problem_text(PdoDirection direction, const PdoCellProblem& problem);

// A PDO file whose entries cannot be taken: an attribute missing or not a number.
class PdoFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The named attribute of the entry-th child (counting from 1) of a PDO file's root. Raises
// PdoFileError naming the file, the entry and the attribute when it is absent.
std::string required_attribute(const XmlNode& row, std::string_view name, const std::string& path, std::size_t entry);

// What a PDO file gives the grid. When reading stops at an error, rows holds what was read
// before it (the last row may hold only its first cells) and error the message to show.
struct PdoFileContents {
    std::vector<PdoEntry> rows;
    std::optional<std::string> error;
    // When the file starts with something other than its root, so that none of its rows are
    // read: what to tell the user, naming the file.
    std::optional<std::string> unread;
    // Every entry of the file, also those past max_rows, which the grid neither shows nor keeps.
    std::size_t entries = 0;
};

// Reads the first max_rows children of the file's root, each as the texts of its COB-ID,
// Dimension and Mnemonic attributes. A file that does not exist gives no rows and no error; one
// that is there and cannot be read gives no rows and an error naming it.
PdoFileContents read_pdo_file(const std::string& path, std::size_t max_rows);

// What OK asks before a save that drops the entries of the file past the grid's rows, naming
// how many and which: "PATH holds 12 rows, but this window shows and keeps only the first 10:
// saving loses the other 2, rows 11 to 12 of the file. Save anyway?"; nothing when the file has
// no more rows than the grid.
std::optional<std::string> rows_beyond_grid_question(const std::string& path, std::size_t file_entries);

// Rewrites the file whole: the root, then one row element per entry with the attributes
// COB-ID, Dimension and Mnemonic in that order. Raises std::system_error naming the file when
// it cannot be written.
void write_pdo_file(const std::string& path, PdoDirection direction, std::span<const PdoEntry> table);
// The same for a table made row by row: row(i) gives entry i of rows entries, so that a table of
// millions of rows (an image's) is written without standing whole in memory.
void write_pdo_file(const std::string& path, PdoDirection direction, std::size_t rows,
                    const std::function<PdoEntry(std::size_t)>& row);
