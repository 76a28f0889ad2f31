// The EDS and DCF reader: any file gives tables the editors accept or an error naming one of
// its lines, and the tables, written as the project's PDO files, read back the same.
#include "fuzz/fuzz_support.h"
#include "project/eds_file.h"
#include "project/eds_pdo_import.h"
#include "project/pdo_file.h"
#include "project/pdo_paste.h"

#include <algorithm>

namespace {

// The rows of one table, as the editors must take them and the PDO files read them back.
void check_table(const EdsFile& file, PdoDirection direction, unsigned node_id)
{
    const EdsPdoTable table = eds_pdo_table(file, direction, node_id);
    fuzz::require(table.rows.size() <= Pdo_Grid_Rows, "at most the grid's rows");
    const bool receive = direction == PdoDirection::Receive;
    fuzz::require(!(receive ? check_receive_table(table.rows) : check_transmit_table(table.rows)),
                  "the editors accept every row");
    for (const PdoEntry& row : table.rows)
        fuzz::require(!pdo_cell_fault(row.Mnemonic), "a mnemonic holds what typing can put in a cell");
    const std::string path = fuzz::work_dir() + (receive ? "/RPDOs.xml" : "/TPDOs.xml");
    write_pdo_file(path, direction, table.rows);
    const PdoFileContents back = read_pdo_file(path, Pdo_Grid_Rows);
    fuzz::require(!back.error && back.rows == table.rows, "the table reads back the same");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::text(data, size);
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    try {
        // Read once; the tables for the lowest and the highest node id.
        const EdsFile file = EdsFile::parse(text);
        for (const unsigned node_id : {Eds_First_Node_Id, Eds_Last_Node_Id})
            for (const PdoDirection direction : {PdoDirection::Receive, PdoDirection::Transmit})
                check_table(file, direction, node_id);
    } catch (const EdsFileError& e) {
        fuzz::require(e.line() >= 1 && e.line() <= lines, "an error names a line of the file");
    }
    return 0;
}
