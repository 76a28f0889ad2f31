// The tables' CSV reader: any text gives tables or problems, each naming a line the text has;
// tables it accepts pass the editors' checks, hold only what a cell can, come back the same when
// written and read again, and make a CAN database.
#include "fuzz/fuzz_support.h"
#include "project/dbc_file.h"
#include "project/pdo_csv.h"
#include "project/pdo_paste.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text = fuzz::text(data, size);
    const PdoCsvTables first = read_pdo_tables_csv(text);
    const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const PdoCsvProblem& problem : first.problems)
        fuzz::require(problem.line >= 1 && problem.line <= lines, "a problem names a line of the text");
    if (!first.problems.empty())
        return 0;
    fuzz::require(first.receive.size() <= Pdo_Grid_Rows && first.transmit.size() <= Pdo_Grid_Rows,
                  "no table has more rows than the editors' grids");
    fuzz::require(!check_receive_table(first.receive) && !check_transmit_table(first.transmit),
                  "the tables pass the editors' checks");
    for (const auto* table : {&first.receive, &first.transmit})
        for (const PdoEntry& entry : *table)
            for (std::size_t f = 0; f < Pdo_Fields; ++f)
                fuzz::require(!pdo_cell_fault(pdo_field(entry, f)), "every cell holds what typing can put there");
    const PdoCsvTables second = read_pdo_tables_csv(pdo_tables_csv(first.receive, first.transmit));
    fuzz::require(second.problems.empty(), "what was written reads back without problems");
    fuzz::require(second.receive == first.receive && second.transmit == first.transmit, "tables read back the same");
    (void)dbc_text(first.receive, first.transmit); // raises for a row the editors refuse
    return 0;
}
