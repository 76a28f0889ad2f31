/*
 * Tests the rules that decide which grid rows form a PDO table and whether its cells are valid.
 * pdo_table gives a view of the leading rows up to the first one with an empty COB-ID, ten at
 * most. rows_left_out and rows_left_out_question find the typed rows that this cut drops and
 * phrase the question asked before saving. check_receive_table and check_transmit_table gather
 * every bad COB-ID and Dimension into one message, each in its own wording, and hex_cob_id formats
 * a number in hexadecimal.
 */
#include "project/pdo_table.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>

namespace {

using Rows = std::vector<PdoEntry>;

// std::span has no equality operator, so the view is copied into a vector for EXPECT_EQ to compare
// and print.
std::vector<PdoEntry> as_vector(std::span<const PdoEntry> s) { return {s.begin(), s.end()}; }

TEST(PdoTable, EndsBeforeTheFirstEmptyCobIdAndAfterTenRows)
{
    const PdoEntry a{"1", "8", "a"}, b{"2", "8", "b"}, gap{"", "8", "lost"}, d{"4", "1", "d"};
    EXPECT_EQ(as_vector(pdo_table(Rows{a, b, gap, d})), (Rows{a, b}));
    // A gap in the first row leaves an empty table, even though a full row follows it.
    EXPECT_EQ(as_vector(pdo_table(Rows{gap, a})), Rows{});
    EXPECT_EQ(as_vector(pdo_table(Rows{})), Rows{});
    // Only the COB-ID cell decides: an empty Dimension is still a row of the table.
    EXPECT_EQ(as_vector(pdo_table(Rows{{"1", "", ""}})), (Rows{{"1", "", ""}}));
    // Twelve full rows are cut to ten.
    EXPECT_EQ(pdo_table(Rows(12, a)).size(), 10u);
}

struct LeftOutCase {
    const char* name;
    friend void PrintTo(const LeftOutCase& c, std::ostream* os) { *os << c.name; }
    Rows grid;
    // The first number is the row, from 1, that ends the table. The list holds the rows after it
    // that hold any text, and includes the gap row itself when it holds something other than a
    // COB-ID.
    RowsLeftOut left;
    // nullopt when no typed row would be dropped, so no question is asked.
    std::optional<std::string> question;
};

class RowsLeftOutOfTheTable : public testing::TestWithParam<LeftOutCase> {};

TEST_P(RowsLeftOutOfTheTable, AreTheTypedRowsFromTheGapOn)
{
    EXPECT_EQ(rows_left_out(GetParam().grid), GetParam().left);
    EXPECT_EQ(rows_left_out_question(GetParam().grid), GetParam().question);
}

// Blank is default-constructed and so has every cell empty.
const PdoEntry Full{"1", "8", "m"}, Blank{};

// The question has two wordings. If the gap row is empty, the rows "lie after the empty row"; if
// it holds text but no COB-ID, it "has no COB-ID and ends the table". Blank rows after the gap are
// never listed, while a single space counts as typed text. Lists join with commas and a final
// "and", as in "Rows 6, 7 and 9". Ten full rows leave nothing out.
INSTANTIATE_TEST_SUITE_P(
    Grids, RowsLeftOutOfTheTable,
    testing::Values(LeftOutCase{"NoGap", Rows(10, Full), {}, std::nullopt},
                    LeftOutCase{"BlankRowsAfterTheTable", {Full, Full, Blank, Blank}, {}, std::nullopt},
                    LeftOutCase{"AnEmptyGrid", Rows(10, Blank), {}, std::nullopt},
                    LeftOutCase{"OneRowAfterTheGap",
                                {Full, Full, Full, Full, Blank, Full},
                                {5, {6}},
                                "Row 6 lies after the empty row 5 and will not be saved. Save anyway?"},
                    LeftOutCase{
                        "RowsAfterTheGapWithBlankOnesBetween",
                        {Full, Full, Full, Full, Blank, Full, {"", "", "only a mnemonic"}, Blank, {"", "4", ""}},
                        {5, {6, 7, 9}},
                        "Rows 6, 7 and 9 lie after the empty row 5 and will not be saved. Save anyway?"},
                    LeftOutCase{"AGapInTheFirstRow",
                                {Blank, Full},
                                {1, {2}},
                                "Row 2 lies after the empty row 1 and will not be saved. Save anyway?"},
                    // A Dimension typed without its COB-ID is lost with the row.
                    LeftOutCase{"TheGapRowHoldsADimension",
                                {Full, Full, {"", "4", "after the gap"}, Full},
                                {3, {3, 4}},
                                "Row 3 has no COB-ID and ends the table: rows 3 and 4 will not be saved. Save anyway?"},
                    LeftOutCase{"OnlyTheGapRowHoldsSomething",
                                {Full, {"", "", "x"}},
                                {2, {2}},
                                "Row 2 has no COB-ID and ends the table: row 2 will not be saved. Save anyway?"},
                    // A blank is text: it is what the user typed.
                    LeftOutCase{"ABlankCell",
                                {Full, Blank, {"", " ", ""}},
                                {2, {3}},
                                "Row 3 lies after the empty row 2 and will not be saved. Save anyway?"}),
    [](const testing::TestParamInfo<LeftOutCase>& info) { return std::string(info.param.name); });

TEST(HexCobId, HasAtLeastThreeDigits)
{
    // At least three digits, with 0 padded to "0x000"; a larger value keeps all its digits, as in
    // "0xFFFF", and letters are upper case.
    EXPECT_EQ(hex_cob_id(0), "0x000");
    EXPECT_EQ(hex_cob_id(0x181), "0x181");
    EXPECT_EQ(hex_cob_id(0xFFFF), "0xFFFF");
}

// The four builders differ in wording between the receive and transmit checks, whose messages
// these cases must match exactly; the caller passes the typed value already quoted, or the word
// empty.
std::string rx_cob(int row, const std::string& typed)
{
    return "Error! The COB-ID must be between 0x000 and 0x7FF (row " + std::to_string(row) + ": " + typed + ")";
}
std::string rx_dim(int row, const std::string& typed)
{
    return "Error! The Dimension must be between 1 and 8 (row " + std::to_string(row) + ": " + typed + ")";
}
std::string tx_cob(int row, const std::string& typed)
{
    return "Error in row " + std::to_string(row) + ". Cob-id must be between 0x001 and 0x7FF (" + typed + ")";
}
std::string tx_dim(int row, const std::string& typed)
{
    return "Error in row " + std::to_string(row) + ". Dimension must be between 1 and 8 (" + typed + ")";
}

// Joins the lines with "\n" and no final break, as one check message for a table; an empty list
// would give an empty string, not nullopt.
std::optional<std::string> box(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

struct CheckCase {
    const char* name;
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
    Rows table;
    // nullopt means the table passes the receive check.
    std::optional<std::string> receive;
    std::optional<std::string> transmit;
};

class PdoChecks : public testing::TestWithParam<CheckCase> {};

TEST_P(PdoChecks, NameEveryFailingCellInOneMessage)
{
    EXPECT_EQ(check_receive_table(GetParam().table), GetParam().receive);
    EXPECT_EQ(check_transmit_table(GetParam().table), GetParam().transmit);
}

// A COB-ID may be written as 0x hex, $ hex or decimal, up to 0x7FF (2047), and 0 passes only the
// receive check. A trailing blank or a minus sign fails it. Dimension accepts 1 to 8 in the same
// forms, as "0x8" shows. An empty cell is named as empty rather than quoted. Failures are listed
// by row, with COB-ID before Dimension, and a line break in a typed value is shown escaped as \n.
INSTANTIATE_TEST_SUITE_P(
    Tables, PdoChecks,
    testing::Values(
        CheckCase{"EmptyTable", {}, std::nullopt, std::nullopt},
        CheckCase{
            "ValidEntries", {{"0x181", "8", "a"}, {"385", "1", ""}, {"$7FF", "0x8", "z"}}, std::nullopt, std::nullopt},
        CheckCase{"CobIdZeroOnlyForReceive", {{"0", "8", ""}}, std::nullopt, box({tx_cob(1, "\"0\" typed")})},
        CheckCase{"HighestCobIdInEveryForm",
                  {{"0x7FF", "1", ""}, {"2047", "1", ""}, {"$7FF", "1", ""}},
                  std::nullopt,
                  std::nullopt},
        CheckCase{"CobIdAbove11Bits",
                  {{"0x800", "8", ""}},
                  box({rx_cob(1, "\"0x800\"")}),
                  box({tx_cob(1, "\"0x800\" typed")})},
        CheckCase{"NegativeCobId", {{"-1", "8", ""}}, box({rx_cob(1, "\"-1\"")}), box({tx_cob(1, "\"-1\" typed")})},
        CheckCase{
            "CobIdWithTrailingBlank", {{"1 ", "8", ""}}, box({rx_cob(1, "\"1 \"")}), box({tx_cob(1, "\"1 \" typed")})},
        CheckCase{"EmptyDimension", {{"0x181", "", "m"}}, box({rx_dim(1, "empty")}), box({tx_dim(1, "empty")})},
        CheckCase{"DimensionZeroAndNine",
                  {{"1", "0", ""}, {"2", "9", ""}},
                  box({rx_dim(1, "\"0\""), rx_dim(2, "\"9\"")}),
                  box({tx_dim(1, "\"0\" typed"), tx_dim(2, "\"9\" typed")})},
        CheckCase{"BothCellsOfARowCobIdFirst",
                  {{"x", "y", ""}},
                  box({rx_cob(1, "\"x\""), rx_dim(1, "\"y\"")}),
                  box({tx_cob(1, "\"x\" typed"), tx_dim(1, "\"y\" typed")})},
        CheckCase{"BadCobIdInRow2BadDimensionInRow5",
                  {{"1", "1", ""}, {"0x900", "1", ""}, {"3", "1", ""}, {"4", "1", ""}, {"5", "10", ""}},
                  box({rx_cob(2, "\"0x900\""), rx_dim(5, "\"10\"")}),
                  box({tx_cob(2, "\"0x900\" typed"), tx_dim(5, "\"10\" typed")})},
        // What was typed is shown safely: a line break in a cell cannot split the message.
        CheckCase{"ALineBreakTypedInACell",
                  {{"1\n2", "8", ""}},
                  box({rx_cob(1, "\"1\\n2\"")}),
                  box({tx_cob(1, "\"1\\n2\" typed")})}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

} // namespace
