/*
 * Turns tab-separated clipboard text into a CellBlock and back, and pastes a block into a copy of
 * the PDO grid's rows. parse_cell_block walks the text once. Each cell is taken as quoted when
 * quoted_cell accepts it, and otherwise as the text up to the next tab or LF. cell_block_text
 * quotes only the cells that needs_quotes picks, so its output parses back to the same cells.
 * paste_cell_block parses the text, measures the block, and refuses it on size. Otherwise it
 * writes every cell through pdo_field while collecting faults, and restores the original rows if
 * any fault was found, so a paste lands whole or not at all.
 */
#include "project/pdo_paste.h"

#include "platform/message_text.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// Indexed by field number in the same order as pdo_field's switch, so Field_Names[field + c] names
// the column a cell lands in.
constexpr std::array<std::string_view, Pdo_Fields> Field_Names{"COB-ID", "Dimension", "Mnemonic"};

// The end of a line break at at (LF or CRLF), or 0 when none starts there.
std::size_t line_break_end(std::string_view text, std::size_t at)
{
    // A lone CR is not a break here, so 0 is returned for it.
    if (at < text.size() && text[at] == '\n')
        return at + 1;
    if (at + 1 < text.size() && text[at] == '\r' && text[at + 1] == '\n')
        return at + 2;
    return 0;
}

// A quoted cell from the quote at at: its text and the position after the closing quote, or
// false when the quote is not closed just before a tab, a line break or the end, in which case
// spreadsheets take the quote for text.
bool quoted_cell(std::string_view text, std::size_t at, std::string& cell, std::size_t& end)
{
    // When false is returned, cell holds partial text; the caller then reassigns it as plain text.
    cell.clear();
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            cell += text[i];
            continue;
        }
        // A doubled quote gives one quote, and the second one is skipped so that it cannot close
        // the cell.
        if (i + 1 < text.size() && text[i + 1] == '"') {
            cell += '"';
            ++i;
            continue;
        }
        end = i + 1;
        // For example, for the text "a"b, the cell is a and end is 3, but 'b' follows the closing
        // quote, so false is returned and the whole field is read as plain text.
        return end == text.size() || text[end] == '\t' || line_break_end(text, end) != 0;
    }
    // The text ended before a closing quote, so end is left as it was.
    return false;
}

bool needs_quotes(std::string_view cell)
{
    // A quote that is not at the start is read back as text, so only a leading quote forces
    // quoting. A tab, CR or LF would otherwise split the cell or the row.
    return cell.find_first_of("\t\r\n") != std::string_view::npos || (!cell.empty() && cell.front() == '"');
}

// Builds up to two lines, one for rows and one for columns. An empty result means the block fits.
// For example, with 10 rows, a block of height 4 pasted at row 8 reaches row 11, so the message
// suggests row 7 (10 - 4 + 1).
std::string size_refusal(std::size_t height, std::size_t width, std::size_t rows, std::size_t row, std::size_t field)
{
    std::string refusal;
    auto line = [&refusal](const std::string& text) {
        if (!refusal.empty())
            refusal += '\n';
        refusal += text;
    };
    const std::string h = std::to_string(height), n = std::to_string(rows);
    if (height > rows)
        line("The block has " + h + " rows, more than the table's " + n + ". Copy at most " + n + " rows.");
    else if (row + height - 1 > rows)
        line("The block has " + h + " rows: pasted from row " + std::to_string(row) + " it would run past row " + n
             + ", the table's last. Paste it from row " + std::to_string(rows - height + 1)
             + " or higher, or copy fewer rows.");
    const std::string w = std::to_string(width);
    // For example, a width of 2 pasted at field 2 (Mnemonic) gives 2 + 2 > 3, so the message
    // suggests Field_Names[1], the Dimension column.
    if (width > Pdo_Fields)
        line("The block has " + w + " columns, more than the table's " + std::to_string(Pdo_Fields)
             + " (COB-ID, Dimension and Mnemonic). Copy at most " + std::to_string(Pdo_Fields) + " columns.");
    else if (field + width > Pdo_Fields)
        line("The block has " + w + " columns: pasted from the " + std::string(Field_Names[field])
             + " column it would run past Mnemonic, the table's last. Paste it from the "
             + std::string(Field_Names[Pdo_Fields - width]) + " column, or copy fewer columns.");
    if (!refusal.empty())
        refusal += "\nNothing was pasted.";
    return refusal;
}

} // namespace

// The checks run in order: line break, then tab, then control character. A cell holding both a CR
// and a tab is therefore reported as holding a line break.
std::optional<std::string_view> pdo_cell_fault(std::string_view cell)
{
    if (cell.find_first_of("\r\n") != std::string_view::npos)
        return "a line break";
    if (cell.find('\t') != std::string_view::npos)
        return "a tab";
    for (std::size_t i = 0; i < cell.size(); ++i) {
        const auto b = static_cast<unsigned char>(cell[i]);
        // C1 controls take two bytes in UTF-8, 0xC2 followed by 0x80 to 0x9F, so both bytes are
        // checked.
        const bool c1 = b == 0xC2 && i + 1 < cell.size() && static_cast<unsigned char>(cell[i + 1]) >= 0x80
            && static_cast<unsigned char>(cell[i + 1]) < 0xA0; // U+0080 to U+009F in UTF-8
        if (b < 0x20 || b == 0x7F || c1)
            return "a control character";
    }
    return std::nullopt;
}

CellBlock parse_cell_block(std::string_view text)
{
    CellBlock block;
    // An empty text gives no rows; any other text gives at least one row.
    if (text.empty())
        return block;
    std::vector<std::string> row;
    std::size_t at = 0;
    for (;;) {
        std::string cell;
        std::size_t end = 0;
        // A leading quote counts as quoting only when quoted_cell finds it closed properly;
        // otherwise the quote is plain text.
        if (text[at] == '"' && quoted_cell(text, at, cell, end)) {
            at = end;
        } else {
            // find_first_of returns npos when neither a tab nor an LF follows, and min turns that
            // into the end of the text.
            end = std::min(text.find_first_of("\t\n", at), text.size());
            cell.assign(text.substr(at, end - at));
            // A CR is dropped only right before an LF. A lone CR stays in the cell, where
            // pdo_cell_fault later refuses it as a line break.
            if (end < text.size() && text[end] == '\n' && !cell.empty() && cell.back() == '\r')
                cell.pop_back(); // the CR of a CRLF
            at = end;
        }
        row.push_back(std::move(cell));
        if (at == text.size()) {
            block.push_back(std::move(row));
            return block;
        }
        if (text[at] == '\t') {
            ++at;
            continue;
        }
        // Here at is on an LF left by the unquoted branch, or on a break that quoted_cell has
        // already checked, so line_break_end does not return 0.
        at = line_break_end(text, at);
        block.push_back(std::move(row));
        row.clear();
        if (at == text.size())
            return block; // a final line break ends the last row
    }
}

// Every row ends in LF, including the last. parse_cell_block takes a final break as the end, so a
// round trip keeps the row count. An empty block gives an empty text.
std::string cell_block_text(const CellBlock& block)
{
    std::string text;
    for (const std::vector<std::string>& row : block) {
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c > 0)
                text += '\t';
            if (!needs_quotes(row[c])) {
                text += row[c];
                continue;
            }
            text += '"';
            for (char ch : row[c])
                text.append(ch == '"' ? 2 : 1, ch);
            text += '"';
        }
        text += '\n';
    }
    return text;
}

std::string& pdo_field(PdoEntry& entry, std::size_t field)
{
    // The entry is non-const here, so casting away the const of the returned reference gives a
    // writable member. This lets both overloads share one switch.
    return const_cast<std::string&>(pdo_field(static_cast<const PdoEntry&>(entry), field));
}

const std::string& pdo_field(const PdoEntry& entry, std::size_t field)
{
    switch (field) {
    case 0: return entry.COB_ID;
    case 1: return entry.Dimension;
    case 2: return entry.Mnemonic;
    // Fields 3 and above throw rather than mapping to a column.
    default: throw std::out_of_range("a PDO entry has three fields");
    }
}

PdoPaste paste_cell_block(std::span<const PdoEntry> rows, std::size_t row, std::size_t field, std::string_view text)
{
    // row counts from 1, so 0 and anything past the last row are rejected, as are fields 3 and
    // above.
    if (row == 0 || row > rows.size() || field >= Pdo_Fields)
        throw std::out_of_range("a paste starts at one of the grid's cells");
    // The paste works on a copy; the caller's rows are never written.
    PdoPaste paste{{rows.begin(), rows.end()}, std::nullopt};
    const CellBlock block = parse_cell_block(text);
    // An empty block returns the rows unchanged, with no refusal and a height and width of 0.
    if (block.empty())
        return paste;
    paste.height = block.size();
    for (const std::vector<std::string>& cells : block)
        paste.width = std::max(paste.width, cells.size());
    // The size is checked before any cell is looked at, so a block that is too large never reports
    // cell faults.
    if (std::string refusal = size_refusal(paste.height, paste.width, rows.size(), row, field); !refusal.empty()) {
        paste.refusal = std::move(refusal);
        return paste;
    }

    std::string faults;
    for (std::size_t r = 0; r < block.size(); ++r) {
        for (std::size_t c = 0; c < block[r].size(); ++c) {
            const std::string& cell = block[r][c];
            // A faulty cell is skipped but the loop goes on, so every faulty cell is named. For
            // example, pasting at row 3, field 1, a fault in block[1][0] is reported as "Row 4,
            // Dimension".
            if (const auto fault = pdo_cell_fault(cell)) {
                faults += "Row " + std::to_string(row + r) + ", " + std::string(Field_Names[field + c]) + ": "
                    + quoted_value(cell) + " holds " + std::string(*fault) + ".\n";
                continue;
            }
            // row counts from 1, so row - 1 + r is the index in the copy.
            pdo_field(paste.rows[row - 1 + r], field + c) = cell;
        }
    }
    if (!faults.empty()) {
        // Cells written before and after a faulty one are undone by copying the rows back whole.
        paste.rows.assign(rows.begin(), rows.end());
        paste.refusal = faults
            + "A cell holds one line of text without tabs or control characters. Nothing was pasted; mend those "
              "cells where they were copied from and copy them again.";
    }
    return paste;
}
