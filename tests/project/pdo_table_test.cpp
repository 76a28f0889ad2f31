#include "project/pdo_table.h"

#include <gtest/gtest.h>

namespace {

using Rows = std::vector<PdoEntry>;

std::vector<PdoEntry> as_vector(std::span<const PdoEntry> s) { return {s.begin(), s.end()}; }

TEST(PdoTable, EndsBeforeTheFirstEmptyCobIdAndAfterTenRows)
{
    const PdoEntry a{"1", "8", "a"}, b{"2", "8", "b"}, gap{"", "8", "lost"}, d{"4", "1", "d"};
    EXPECT_EQ(as_vector(pdo_table(Rows{a, b, gap, d})), (Rows{a, b}));
    EXPECT_EQ(as_vector(pdo_table(Rows{gap, a})), Rows{});
    EXPECT_EQ(as_vector(pdo_table(Rows{})), Rows{});
    // Only the COB-ID cell decides: an empty Dimension is still a row of the table.
    EXPECT_EQ(as_vector(pdo_table(Rows{{"1", "", ""}})), (Rows{{"1", "", ""}}));
    EXPECT_EQ(pdo_table(Rows(12, a)).size(), 10u);
}

struct LeftOutCase {
    const char* name;
    friend void PrintTo(const LeftOutCase& c, std::ostream* os) { *os << c.name; }
    Rows grid;
    RowsLeftOut left;
    std::optional<std::string> question;
};

class RowsLeftOutOfTheTable : public testing::TestWithParam<LeftOutCase> {};

TEST_P(RowsLeftOutOfTheTable, AreTheTypedRowsFromTheGapOn)
{
    EXPECT_EQ(rows_left_out(GetParam().grid), GetParam().left);
    EXPECT_EQ(rows_left_out_question(GetParam().grid), GetParam().question);
}

const PdoEntry Full{"1", "8", "m"}, Blank{};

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
    EXPECT_EQ(hex_cob_id(0), "0x000");
    EXPECT_EQ(hex_cob_id(0x181), "0x181");
    EXPECT_EQ(hex_cob_id(0xFFFF), "0xFFFF");
}

const std::string Rx_Cob = "Error! The COB-ID must be between 0x000 and 0x7FF";
const std::string Rx_Dim = "Error! The Dimension must be between 1 and 8";

std::string tx_cob(int row)
{
    return "Error in row " + std::to_string(row) + ". Cob-id must be between 0x001 and 0x7FF";
}
std::string tx_dim(int row) { return "Error in row " + std::to_string(row) + ". Dimension must be between 1 and 8"; }

struct CheckCase {
    const char* name;
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
    Rows table;
    std::optional<std::string> receive;
    std::vector<std::string> transmit;
};

class PdoChecks : public testing::TestWithParam<CheckCase> {};

TEST_P(PdoChecks, ReceiveStopsAtTheFirstFailureTransmitReportsEveryCell)
{
    EXPECT_EQ(check_receive_table(GetParam().table), GetParam().receive);
    EXPECT_EQ(check_transmit_table(GetParam().table), GetParam().transmit);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, PdoChecks,
    testing::Values(
        CheckCase{"EmptyTable", {}, std::nullopt, {}},
        CheckCase{"ValidEntries", {{"0x181", "8", "a"}, {"385", "1", ""}, {"$7FF", "0x8", "z"}}, std::nullopt, {}},
        CheckCase{"CobIdZeroOnlyForReceive", {{"0", "8", ""}}, std::nullopt, {tx_cob(1)}},
        CheckCase{
            "HighestCobIdInEveryForm", {{"0x7FF", "1", ""}, {"2047", "1", ""}, {"$7FF", "1", ""}}, std::nullopt, {}},
        CheckCase{"CobIdAbove11Bits", {{"0x800", "8", ""}}, Rx_Cob, {tx_cob(1)}},
        CheckCase{"NegativeCobId", {{"-1", "8", ""}}, Rx_Cob, {tx_cob(1)}},
        CheckCase{"CobIdWithTrailingBlank", {{"1 ", "8", ""}}, Rx_Cob, {tx_cob(1)}},
        CheckCase{"EmptyDimension", {{"0x181", "", "m"}}, Rx_Dim, {tx_dim(1)}},
        CheckCase{"DimensionZeroAndNine", {{"1", "0", ""}, {"2", "9", ""}}, Rx_Dim, {tx_dim(1), tx_dim(2)}},
        CheckCase{"BothCellsOfARowCobIdFirst", {{"x", "y", ""}}, Rx_Cob, {tx_cob(1), tx_dim(1)}},
        CheckCase{"BadCobIdInRow2BadDimensionInRow5",
                  {{"1", "1", ""}, {"0x900", "1", ""}, {"3", "1", ""}, {"4", "1", ""}, {"5", "10", ""}},
                  Rx_Cob,
                  {tx_cob(2), tx_dim(5)}},
        CheckCase{
            "ReceiveReportsTheFirstFailureOnly", {{"1", "0", ""}, {"0x800", "1", ""}}, Rx_Dim, {tx_dim(1), tx_cob(2)}}),
    [](const testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

} // namespace
