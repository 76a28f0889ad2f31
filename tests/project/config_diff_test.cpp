/*
 * Tests compare_configurations, which sets two ConfigSide values against each other parameter by
 * parameter and table row by table row, and returns one ConfigDifference for each thing that
 * differs. Each case builds both sides with side(), turns every difference into its line() text
 * and compares the list in order. The last test reads a difference's name, a and b fields
 * directly.
 */
#include "project/config_diff.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Mnemonics = std::optional<std::vector<std::string>>;

// Only the node ID and the CAN bit-rate index vary; SDO time-out 10000 and serial bit-rate index 7
// are fixed, so the cases differ only where they mean to. The expected lines show CAN index 3
// printed as 125K, 4 as 250K and 7 as 1000K, and serial index 7 as 115200.
BankParams params(std::uint8_t id, std::uint8_t baud)
{
    BankParams p;
    p.CANopen_ID = id;
    p.CANopen_Baud = baud;
    p.CANopen_SDO_TO = 10000;
    p.Serial_Baud = 7;
    return p;
}

// Wraps the two tables and the parameters in a BankImageContents. Receive mnemonics are optional,
// and the third ConfigSide member is always nullopt here.
ConfigSide side(std::vector<BankEntry> receive, std::vector<BankEntry> transmit, std::optional<BankParams> p,
                Mnemonics receive_mnemonics = std::nullopt)
{
    BankImageContents image;
    image.receive = std::move(receive);
    image.transmit = std::move(transmit);
    image.params = p;
    return ConfigSide{std::move(image), std::move(receive_mnemonics), std::nullopt};
}

// An empty lines list means the two sides agree.
struct DiffCase {
    const char* name;
    friend void PrintTo(const DiffCase& c, std::ostream* os) { *os << c.name; }
    ConfigSide a;
    ConfigSide b;
    std::vector<std::string> lines;
};

class ConfigDiff : public testing::TestWithParam<DiffCase> {};

TEST_P(ConfigDiff, NamesWhatDiffersInTheEditorsUnits)
{
    std::vector<std::string> lines;
    // Only the text of each difference is checked here; its separate fields are checked by the
    // test at the end.
    for (const ConfigDifference& d : compare_configurations(GetParam().a, GetParam().b))
        lines.push_back(d.line());
    EXPECT_EQ(lines, GetParam().lines);
}

// Rows are compared by position, not matched by COB-ID, so two swapped rows give two lines. A row
// only one side has is reported with that side's values, numbered from 1. An index outside its
// item list prints as the raw number followed by '(not in the list)'. Mnemonics are compared only
// when both sides carry them, and they are printed in quotes with a newline written as
// backslash-n.
INSTANTIATE_TEST_SUITE_P(
    Configurations, ConfigDiff,
    testing::Values(DiffCase{"Agree",
                             side({{0x181, 8}}, {{0x201, 2}}, params(10, 7)),
                             side({{0x181, 8}}, {{0x201, 2}}, params(10, 7)),
                             {}},
                    DiffCase{"ParametersByTheirItemsNames",
                             side({}, {}, params(32, 3)),
                             side({}, {}, params(12, 4)),
                             {"ID Device: 32 -> 12", "CAN bit rate: 125K -> 250K"}},
                    DiffCase{"AnIndexOutsideItsList",
                             side({}, {}, params(1, 3)),
                             side({}, {}, params(1, 9)),
                             {"CAN bit rate: 125K -> 9 (not in the list)"}},
                    DiffCase{
                        "ParametersOnOneSideOnly",
                        side({}, {}, std::nullopt),
                        side({}, {}, params(1, 7)),
                        {"communication parameters: only in B (ID Device 1, CAN bit rate 1000K, Set Operational State "
                         "at Start-Up no, Network State at Start-Up no, Delay 0, SDO Timeout 10000, Serial RS232, "
                         "Serial bit rate 115200, Parity NONE)"}},
                    DiffCase{"ARowChangedInBothCells",
                             side({{0x181, 8}, {0x281, 2}}, {}, std::nullopt),
                             side({{0x181, 8}, {0x282, 4}}, {}, std::nullopt),
                             {"receive row 2: COB-ID 0x281 -> 0x282, Dimension 2 -> 4"}},
                    DiffCase{"TableGrows",
                             side({}, {{0x1A1, 8}, {0x1A2, 8}}, std::nullopt),
                             side({}, {{0x1A1, 8}, {0x1A2, 8}, {0x1A3, 8}}, std::nullopt),
                             {"transmit row 3: only in B (COB-ID 0x1A3, Dimension 8)"}},
                    DiffCase{"TableShrinks",
                             side({}, {{0x1A1, 8}, {0x1A2, 1}}, std::nullopt),
                             side({}, {{0x1A1, 8}}, std::nullopt),
                             {"transmit row 2: only in A (COB-ID 0x1A2, Dimension 1)"}},
                    DiffCase{"RowsReorderedDifferByPosition",
                             side({{0x181, 8}, {0x182, 2}}, {}, std::nullopt),
                             side({{0x182, 2}, {0x181, 8}}, {}, std::nullopt),
                             {"receive row 1: COB-ID 0x181 -> 0x182, Dimension 8 -> 2",
                              "receive row 2: COB-ID 0x182 -> 0x181, Dimension 2 -> 8"}},
                    DiffCase{"MnemonicsWhenBothSidesHaveThem",
                             side({{0x181, 8}}, {}, std::nullopt, std::vector<std::string>{"Speed"}),
                             side({{0x181, 8}}, {}, std::nullopt, std::vector<std::string>{"Rate\n"}),
                             {"receive row 1: Mnemonic \"Speed\" -> \"Rate\\n\""}},
                    DiffCase{"NoMnemonicsAgainstAnImage",
                             side({{0x181, 8}}, {}, std::nullopt, std::vector<std::string>{"Speed"}),
                             side({{0x181, 8}}, {}, std::nullopt),
                             {}}));

TEST(ConfigDiffValues, EachSideKeepsItsValueAndNoneWhereItHasNoRow)
{
    // Side A has no rows and side B one receive row, so exactly one difference results, for
    // receive row 1.
    const auto differences = compare_configurations(side({}, {}, std::nullopt), side({{0x181, 8}}, {}, std::nullopt));
    ASSERT_EQ(differences.size(), 1u);
    EXPECT_EQ(differences[0].name, "receive row 1");
    // The side without the row has no value at all, not an empty string.
    EXPECT_EQ(differences[0].a, std::nullopt);
    // The present side's value is the row in the same words that line() puts after 'only in B'.
    EXPECT_EQ(differences[0].b, "COB-ID 0x181, Dimension 8");
}

} // namespace
