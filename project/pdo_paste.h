#pragma once

#include "project/pdo_table.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Blocks of PDO cells as spreadsheet programs put them on the clipboard: one line per row
// (CRLF or LF), the cells of a row apart by tabs. A cell holding a tab, a line break or a
// leading double quote is written between double quotes, its quotes doubled.
using CellBlock = std::vector<std::vector<std::string>>;

// The block a text holds. A final line break ends the last row rather than starting an empty
// one; an empty text is an empty block. A cell that starts with a double quote and closes it
// before a tab, a line break or the end is read as quoted, so it may hold tabs and line breaks;
// any other double quote is text.
CellBlock parse_cell_block(std::string_view text);

// The text of a block for the clipboard, each row ending in a line break (LF).
std::string cell_block_text(const CellBlock& block);

// What a cell holds that typing cannot put into a grid's cell, in words ("a line break", "a tab",
// "a control character"), or nothing when it holds none of those.
std::optional<std::string_view> pdo_cell_fault(std::string_view cell);

// The fields of an entry, as the grid's columns 1 to 3 hold them: 0 COB-ID, 1 Dimension,
// 2 Mnemonic.
inline constexpr std::size_t Pdo_Fields = 3;
std::string& pdo_field(PdoEntry& entry, std::size_t field);
const std::string& pdo_field(const PdoEntry& entry, std::size_t field);

// A paste into the grid's rows, its top left cell at row (counting from 1) and field.
struct PdoPaste {
    std::vector<PdoEntry> rows; // the grid's rows after the paste; as they were when refused
    std::optional<std::string> refusal; // why nothing was pasted
    std::size_t height = 0; // the block's rows
    std::size_t width = 0; // the block's widest row
};

// Puts the block the text holds into the rows as typing each cell would, or refuses it whole:
// a block that runs past the last row or the last column, or a cell holding what typing cannot
// put in a cell (a line break, a tab, another control character). Rows of the block shorter
// than its widest row leave the cells to their right as they are; an empty text changes
// nothing. The refusal names the block's size or every cell at fault, by row and column.
PdoPaste paste_cell_block(std::span<const PdoEntry> rows, std::size_t row, std::size_t field, std::string_view text);
