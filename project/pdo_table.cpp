/*
 * Holds the editors' range checks for the receive and transmit PDO tables and the wording of their
 * messages. pdo_table cuts the grid at Pdo_Grid_Rows and at the first empty COB-ID. rows_left_out
 * and rows_left_out_question find and word the typed rows that fall past that cut. table_problems
 * checks each row's COB-ID against its table's range and its Dimension against 1 to 8. The check
 * functions then join one line per problem with lines, in the receive or transmit wording.
 */
#include "project/pdo_table.h"

#include "platform/int_text.h"
#include "platform/message_text.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr std::int32_t Max_COB_ID = 0x7FF; // 11-bit CAN identifier

struct CellRange {
    std::int32_t low;
    std::int32_t high;
    std::string_view words;
};

// The two COB-ID ranges differ only in their low end.
constexpr CellRange Receive_COB_ID{0, Max_COB_ID, "between 0x000 and 0x7FF"}; // COB-ID 0 allowed
constexpr CellRange Transmit_COB_ID{1, Max_COB_ID, "between 0x001 and 0x7FF"};
constexpr CellRange Dimension_Range{1, 8, "between 1 and 8"};

bool in_range(const std::string& text, const CellRange& range)
{
    // A text that cannot be read as a number gives -1, which is below every range's low of 0 or 1,
    // so it fails.
    const std::int32_t value = int_text_or(text, -1);
    return value >= range.low && value <= range.high;
}

std::vector<PdoCellProblem> table_problems(std::span<const PdoEntry> table, const CellRange& cob_id)
{
    std::vector<PdoCellProblem> problems;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (!in_range(table[i].COB_ID, cob_id))
            problems.push_back({i + 1, PdoColumn::COB_ID, table[i].COB_ID, cob_id.words});
        if (!in_range(table[i].Dimension, Dimension_Range))
            problems.push_back({i + 1, PdoColumn::Dimension, table[i].Dimension, Dimension_Range.words});
    }
    return problems;
}

std::optional<std::string> lines(const std::vector<PdoCellProblem>& problems,
                                 std::string (*line)(const PdoCellProblem&))
{
    // No problems gives nothing, which callers take to mean the table passes.
    if (problems.empty())
        return std::nullopt;
    std::string message;
    for (const PdoCellProblem& problem : problems) {
        if (!message.empty())
            message += '\n';
        message += line(problem);
    }
    return message;
}

std::string receive_line(const PdoCellProblem& p)
{
    std::string line = "Error! The ";
    line += p.column == PdoColumn::COB_ID ? "COB-ID" : "Dimension";
    line += " must be ";
    line += p.range;
    line += " (row ";
    line += std::to_string(p.row);
    line += ": ";
    // An empty cell is written as the word empty rather than as an empty quoted value.
    line += p.value.empty() ? std::string("empty") : quoted_value(p.value);
    line += ')';
    return line;
}

std::string transmit_line(const PdoCellProblem& p)
{
    std::string line = "Error in row ";
    line += std::to_string(p.row);
    line += p.column == PdoColumn::COB_ID ? ". Cob-id" : ". Dimension";
    line += " must be ";
    line += p.range;
    if (p.value.empty()) {
        line += " (empty)";
    } else {
        line += " (";
        line += quoted_value(p.value);
        line += " typed)";
    }
    return line;
}

} // namespace

std::span<const PdoEntry> pdo_table(std::span<const PdoEntry> grid_rows)
{
    const auto rows = grid_rows.first(std::min(grid_rows.size(), Pdo_Grid_Rows));
    // When no COB-ID is empty, the gap is at the end and the whole cut is the table.
    const auto gap = std::find_if(rows.begin(), rows.end(), [](const PdoEntry& e) { return e.COB_ID.empty(); });
    return rows.first(static_cast<std::size_t>(gap - rows.begin()));
}

RowsLeftOut rows_left_out(std::span<const PdoEntry> grid_rows)
{
    const auto rows = grid_rows.first(std::min(grid_rows.size(), Pdo_Grid_Rows));
    const std::size_t gap = pdo_table(rows).size();
    RowsLeftOut left;
    if (gap == rows.size())
        return left;
    for (std::size_t i = gap; i < rows.size(); ++i) {
        // A row counts as typed when any of its three fields differs from an empty entry.
        if (rows[i] != PdoEntry{})
            left.rows.push_back(i + 1);
    }
    if (!left.rows.empty())
        left.gap_row = gap + 1;
    return left;
}

std::optional<std::string> rows_left_out_question(std::span<const PdoEntry> grid_rows)
{
    const RowsLeftOut left = rows_left_out(grid_rows);
    if (left.rows.empty())
        return std::nullopt;
    std::string rows = row_list(left.rows);
    const std::string gap = std::to_string(left.gap_row);
    // A row with a Dimension or Mnemonic but no COB-ID is lost itself, not only what follows.
    if (left.rows.front() == left.gap_row)
        return "Row " + gap + " has no COB-ID and ends the table: " + rows + " will not be saved. Save anyway?";
    // The leading "row" or "rows" from row_list is capitalised to begin the sentence. For example,
    // row 8 alone after gap 5 gives "Row 8 lies after the empty row 5".
    rows[0] = 'R';
    return rows + (left.rows.size() == 1 ? " lies" : " lie") + " after the empty row " + gap
        + " and will not be saved. Save anyway?";
}

std::string row_list(std::span<const std::size_t> rows)
{
    std::vector<std::string> numbers;
    for (std::size_t row : rows)
        numbers.push_back(std::to_string(row));
    // A single row takes "row"; two or more take "rows", with word_list joining the numbers.
    return (rows.size() == 1 ? "row " : "rows ") + word_list(numbers);
}

std::string row_range(std::size_t first, std::size_t last)
{
    return first == last ? "row " + std::to_string(first)
                         : "rows " + std::to_string(first) + " to " + std::to_string(last);
}

std::string hex_cob_id(std::uint32_t value)
{
    char text[16];
    // %03X pads to at least three uppercase digits: 5 gives 0x005, and 0x1234 gives 0x1234. The
    // buffer of 16 has room for "0x" plus the eight digits a 32-bit value can need.
    std::snprintf(text, sizeof text, "0x%03X", static_cast<unsigned>(value));
    return text;
}

std::vector<PdoCellProblem> receive_table_problems(std::span<const PdoEntry> table)
{
    return table_problems(table, Receive_COB_ID);
}

std::vector<PdoCellProblem> transmit_table_problems(std::span<const PdoEntry> table)
{
    return table_problems(table, Transmit_COB_ID);
}

std::optional<std::string> check_receive_table(std::span<const PdoEntry> table)
{
    // Both tables share one problem list; only the line wording passed to lines differs.
    return lines(receive_table_problems(table), receive_line);
}

std::optional<std::string> check_transmit_table(std::span<const PdoEntry> table)
{
    return lines(transmit_table_problems(table), transmit_line);
}
