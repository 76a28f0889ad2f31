/*
 * Tests pasting clipboard text as a block of cells into the ten-row, three-column PDO grid, and
 * copying a block back out as text. paste_cell_block takes the grid, the current cell's row
 * (counted from 1) and field (0 to 2), and the text. It returns the grid with the block written
 * from that cell, together with the block's height and width. When the block would not fit, or a
 * cell breaks the one-line rule, it returns the grid unchanged with a refusal naming every reason.
 * The copy tests check that cell_block_text and parse_cell_block undo each other, even for cells
 * holding tabs, line breaks and quotes.
 */
#include "project/pdo_paste.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<PdoEntry>;

// A grid with every cell filled, so that a cell a paste leaves alone shows as such.
Rows filled_grid()
{
    // Each cell's text carries its row number, so a value left in the wrong row is also caught.
    Rows rows;
    for (int r = 1; r <= 10; ++r) {
        const std::string n = std::to_string(r);
        rows.push_back({"old" + n, "dim" + n, "name" + n});
    }
    return rows;
}

struct Cell {
    std::size_t row; // from 1
    std::size_t field; // 0 COB-ID, 1 Dimension, 2 Mnemonic
    std::string text;
};

struct PasteCase {
    const char* name;
    friend void PrintTo(const PasteCase& c, std::ostream* os) { *os << c.name; }
    std::string text;
    std::size_t row;
    std::size_t field;
    std::vector<Cell> changed; // the cells the paste sets; none when it is refused
    // The whole refusal text, compared exactly; nullopt when the paste goes through.
    std::optional<std::string> refusal;
};

class PasteCellBlock : public testing::TestWithParam<PasteCase> {};

TEST_P(PasteCellBlock, SetsTheCellsFromTheCurrentOneOrRefusesTheWholeBlock)
{
    const PasteCase& c = GetParam();
    // The expected grid is a fresh filled grid with only the cells the case names overwritten;
    // pdo_field selects a cell of the entry by field number for assignment, and rows count from 1,
    // hence the minus one.
    Rows expected = filled_grid();
    for (const Cell& cell : c.changed)
        pdo_field(expected[cell.row - 1], cell.field) = cell.text;

    // Given its own fresh grid, so that a refused paste must return every cell as it was.
    const PdoPaste paste = paste_cell_block(filled_grid(), c.row, c.field, c.text);
    EXPECT_EQ(paste.refusal, c.refusal);
    EXPECT_EQ(paste.rows, expected);
}

// Four lines of three tab-separated cells: pasted from row 3, field 0, they fill rows 3 to 6; from
// row 8 they would need rows 8 to 11 and are refused.
const std::string Four_Rows = "0x181\t8\tspeed\n0x182\t4\ttorque\n0x183\t2\tstate\n0x184\t1\tmode\n";
const std::vector<Cell> Four_Rows_From_Row_3 = {
    {3, 0, "0x181"}, {3, 1, "8"}, {3, 2, "speed"}, {4, 0, "0x182"}, {4, 1, "4"}, {4, 2, "torque"},
    {5, 0, "0x183"}, {5, 1, "2"}, {5, 2, "state"}, {6, 0, "0x184"}, {6, 1, "1"}, {6, 2, "mode"},
};
// The closing text appended after the list of offending cells whenever a cell's content, not the
// block's size, refuses the paste.
const std::string Cell_Rule = "A cell holds one line of text without tabs or control characters. Nothing was "
                              "pasted; mend those cells where they were copied from and copy them again.";

// A final line break ends the last line instead of adding a row, but an empty line within the text
// is a row with one empty cell. A block of h rows fits from row r when r + h - 1 is at most 10, so
// four rows fit from row 7 at most. Its width is its longest line, and w columns fit from field f
// when f + w is at most 3. A quote that does not enclose a whole cell is text and does not join
// lines. When a block is both too tall and too wide, both reasons are listed.
INSTANTIATE_TEST_SUITE_P(
    Blocks, PasteCellBlock,
    testing::Values(
        PasteCase{.name = "ABlockOfThreeColumnsAndFourRows",
                  .text = Four_Rows,
                  .row = 3,
                  .field = 0,
                  .changed = Four_Rows_From_Row_3,
                  .refusal = std::nullopt},
        PasteCase{.name = "CrLfLinesAsLfLines",
                  .text = "0x181\t8\tspeed\r\n0x182\t4\ttorque\r\n0x183\t2\tstate\r\n0x184\t1\tmode\r\n",
                  .row = 3,
                  .field = 0,
                  .changed = Four_Rows_From_Row_3,
                  .refusal = std::nullopt},
        PasteCase{.name = "WithoutAFinalLineBreak",
                  .text = Four_Rows.substr(0, Four_Rows.size() - 1),
                  .row = 3,
                  .field = 0,
                  .changed = Four_Rows_From_Row_3,
                  .refusal = std::nullopt},
        PasteCase{.name = "AFinalLineBreakIsNoRowOnTheLastRow",
                  .text = "0x18A\t2\r\n",
                  .row = 10,
                  .field = 1,
                  .changed = {{10, 1, "0x18A"}, {10, 2, "2"}},
                  .refusal = std::nullopt},
        PasteCase{.name = "AnEmptyLineIsARowWithOneEmptyCell",
                  .text = "0x181\n\n",
                  .row = 1,
                  .field = 0,
                  .changed = {{1, 0, "0x181"}, {2, 0, ""}},
                  .refusal = std::nullopt},
        PasteCase{.name = "EmptyCellsEmptyTheirCells",
                  .text = "\t\tspeed\n0x182\t\t\n",
                  .row = 1,
                  .field = 0,
                  .changed = {{1, 0, ""}, {1, 1, ""}, {1, 2, "speed"}, {2, 0, "0x182"}, {2, 1, ""}, {2, 2, ""}},
                  .refusal = std::nullopt},
        PasteCase{.name = "AShorterRowLeavesTheCellsToItsRight",
                  .text = "0x181\t8\tspeed\n0x182\n",
                  .row = 1,
                  .field = 0,
                  .changed = {{1, 0, "0x181"}, {1, 1, "8"}, {1, 2, "speed"}, {2, 0, "0x182"}},
                  .refusal = std::nullopt},
        PasteCase{.name = "OneCellIntoTheCurrentCell",
                  .text = "torque",
                  .row = 7,
                  .field = 2,
                  .changed = {{7, 2, "torque"}},
                  .refusal = std::nullopt},
        PasteCase{.name = "QuotedCellsLoseTheirQuotes",
                  .text = "\"0x181\"\t\"8\"\t\"say \"\"hi\"\"\"\n",
                  .row = 2,
                  .field = 0,
                  .changed = {{2, 0, "0x181"}, {2, 1, "8"}, {2, 2, "say \"hi\""}},
                  .refusal = std::nullopt},
        PasteCase{.name = "QuotesThatDoNotQuoteACellAreText",
                  .text = "5\" wheel\t\"open\t\"a\"b\n",
                  .row = 1,
                  .field = 0,
                  .changed = {{1, 0, "5\" wheel"}, {1, 1, "\"open"}, {1, 2, "\"a\"b"}},
                  .refusal = std::nullopt},
        PasteCase{.name = "AnUnclosedQuoteDoesNotJoinLines",
                  .text = "\"open\n0x182\n",
                  .row = 1,
                  .field = 2,
                  .changed = {{1, 2, "\"open"}, {2, 2, "0x182"}},
                  .refusal = std::nullopt},
        PasteCase{.name = "AnEmptyTextChangesNothing",
                  .text = "",
                  .row = 1,
                  .field = 0,
                  .changed = {},
                  .refusal = std::nullopt},
        PasteCase{.name = "RowsPastTheLastRow",
                  .text = Four_Rows,
                  .row = 8,
                  .field = 0,
                  .changed = {},
                  .refusal = "The block has 4 rows: pasted from row 8 it would run past row 10, the table's last. "
                             "Paste it from row 7 or higher, or copy fewer rows.\nNothing was pasted."},
        PasteCase{.name = "MoreRowsThanTheTable",
                  .text = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n",
                  .row = 1,
                  .field = 0,
                  .changed = {},
                  .refusal = "The block has 11 rows, more than the table's 10. Copy at most 10 rows.\nNothing was "
                             "pasted."},
        PasteCase{.name = "ColumnsPastTheLastColumn",
                  .text = "8\tspeed\n",
                  .row = 1,
                  .field = 2,
                  .changed = {},
                  .refusal = "The block has 2 columns: pasted from the Mnemonic column it would run past Mnemonic, "
                             "the table's last. Paste it from the Dimension column, or copy fewer columns.\nNothing "
                             "was pasted."},
        PasteCase{.name = "OneLongRowPastTheLastColumn",
                  .text = "0x181\n0x182\t8\tspeed\n",
                  .row = 1,
                  .field = 1,
                  .changed = {},
                  .refusal = "The block has 3 columns: pasted from the Dimension column it would run past Mnemonic, "
                             "the table's last. Paste it from the COB-ID column, or copy fewer columns.\nNothing "
                             "was pasted."},
        PasteCase{.name = "MoreColumnsThanTheTable",
                  .text = "1\t0x181\t8\tspeed\n",
                  .row = 1,
                  .field = 0,
                  .changed = {},
                  .refusal = "The block has 4 columns, more than the table's 3 (COB-ID, Dimension and Mnemonic). "
                             "Copy at most 3 columns.\nNothing was pasted."},
        PasteCase{.name = "TooTallAndTooWide",
                  .text = Four_Rows,
                  .row = 9,
                  .field = 1,
                  .changed = {},
                  .refusal = "The block has 4 rows: pasted from row 9 it would run past row 10, the table's last. "
                             "Paste it from row 7 or higher, or copy fewer rows.\nThe block has 3 columns: pasted "
                             "from the Dimension column it would run past Mnemonic, the table's last. Paste it from "
                             "the COB-ID column, or copy fewer columns.\nNothing was pasted."},
        PasteCase{.name = "AQuotedCellWithALineBreak",
                  .text = "0x181\t8\t\"first\nsecond\"\n0x182\t4\ttorque\n",
                  .row = 4,
                  .field = 0,
                  .changed = {},
                  .refusal = "Row 4, Mnemonic: \"first\\nsecond\" holds a line break.\n" + Cell_Rule},
        PasteCase{.name = "QuotedCellsWithLineBreaksAndATab",
                  .text = "\"a\r\nb\"\t8\n0x182\t\"4\t5\"\n\"c\nd\"\n",
                  .row = 1,
                  .field = 0,
                  .changed = {},
                  .refusal = "Row 1, COB-ID: \"a\\r\\nb\" holds a line break.\nRow 2, Dimension: \"4\\t5\" holds a "
                             "tab.\nRow 3, COB-ID: \"c\\nd\" holds a line break.\n"
                      + Cell_Rule},
        PasteCase{.name = "ALoneCarriageReturnIsALineBreakInACell",
                  .text = "a\rb\n",
                  .row = 1,
                  .field = 2,
                  .changed = {},
                  .refusal = "Row 1, Mnemonic: \"a\\rb\" holds a line break.\n" + Cell_Rule},
        PasteCase{.name = "ControlCharacters",
                  .text = "a\x01z\t\x7f\t\xc2\x9b[m\n",
                  .row = 1,
                  .field = 0,
                  .changed = {},
                  .refusal = "Row 1, COB-ID: \"a\\x01z\" holds a control character.\nRow 1, Dimension: \"\\x7F\" "
                             "holds a control character.\nRow 1, Mnemonic: \"\\u{9B}[m\" holds a control "
                             "character.\n"
                      + Cell_Rule}),
    [](const testing::TestParamInfo<PasteCase>& info) { return std::string(info.param.name); });

TEST(PasteCellBlock, TakesEveryCharacterAboveTheControlsAsTyped)
{
    // The first character past the C1 controls, a hexadecimal prefix and blanks kept as typed.
    const PdoPaste paste = paste_cell_block(filled_grid(), 1, 0, "$7FF \t 8\t\xc2\xa0\xe2\x82\xac\n");
    EXPECT_EQ(paste.refusal, std::nullopt);
    // Leading and trailing blanks stay part of the cell, as in "$7FF " and " 8".
    EXPECT_EQ(paste.rows[0], (PdoEntry{"$7FF ", " 8", "\xc2\xa0\xe2\x82\xac"}));
}

TEST(PasteCellBlock, TellsTheBlocksSizeForTheGridToSelectIt)
{
    // The text has three lines, "8", "4\tb" and an empty one, since the last break only ends that
    // empty line: height 3, and width 2 from the widest line.
    const PdoPaste paste = paste_cell_block(filled_grid(), 2, 1, "8\n4\tb\n\n");
    EXPECT_EQ(paste.height, 3u);
    EXPECT_EQ(paste.width, 2u);
}

// What Copy puts on the clipboard reads back as the same cells, whatever they hold: a cell
// read from a file may hold what typing cannot.
struct CopyCase {
    const char* name;
    friend void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }
    // Rows of cell texts; the cases give rows of differing counts as well as single cells.
    CellBlock block;
    std::string text;
};

class CopyCellBlock : public testing::TestWithParam<CopyCase> {};

TEST_P(CopyCellBlock, WritesTabSeparatedLinesThatReadBackAsTheBlock)
{
    // Checks both directions, so each case's text is both what Copy writes and text that pasting
    // reads back as the same block.
    EXPECT_EQ(cell_block_text(GetParam().block), GetParam().text);
    EXPECT_EQ(parse_cell_block(GetParam().text), GetParam().block);
}

// Every line ends in "\n", the last one included, so one empty cell is just "\n". Cells holding a
// tab, a line break or a carriage return, or starting with a quote, are quoted with inner quotes
// doubled. A quote inside a cell that does not start it stays bare, as in say "hi", since a quote
// that does not open a cell is read as text.
INSTANTIATE_TEST_SUITE_P(
    Blocks, CopyCellBlock,
    testing::Values(CopyCase{"OneCell", {{"0x181"}}, "0x181\n"}, CopyCase{"OneEmptyCell", {{""}}, "\n"},
                    CopyCase{
                        "TwoRowsWithEmptyCells", {{"0x181", "", "speed"}, {"", "4", ""}}, "0x181\t\tspeed\n\t4\t\n"},
                    CopyCase{"CellsThatNeedQuotes",
                             {{"a\tb", "first\nsecond", "\"quoted\""}, {"say \"hi\"", "\"", "cr\r"}},
                             "\"a\tb\"\t\"first\nsecond\"\t\"\"\"quoted\"\"\"\nsay \"hi\"\t\"\"\"\"\t\"cr\r\"\n"}),
    [](const testing::TestParamInfo<CopyCase>& info) { return std::string(info.param.name); });

} // namespace
