/*
 * Tests the DBC export. dbc_message_name builds a message name from the table, the 1-based row and
 * the row's mnemonic. dbc_text writes the whole file from the receive and transmit PdoEntry rows
 * and refuses out-of-range rows with std::invalid_argument. Names are checked case by case and for
 * uniqueness across both tables; the full text is compared byte for byte.
 */
#include "project/dbc_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// row is the 1-based row number that follows RPDO or TPDO in the name.
struct NameCase {
    const char* name;
    friend void PrintTo(const NameCase& c, std::ostream* os) { *os << c.name; }
    PdoDirection table;
    std::size_t row;
    std::string mnemonic;
    std::string message;
};

class DbcMessageName : public testing::TestWithParam<NameCase> {};

TEST_P(DbcMessageName, IsACIdentifierOfAtMost32Characters)
{
    const NameCase& c = GetParam();
    EXPECT_EQ(dbc_message_name(c.table, c.row, c.mnemonic), c.message);
}

// ASCII letters, digits and underscores are kept. Each run of anything else, including underscores
// next to it, becomes one underscore, with none left at either end. The name is then cut at 32
// characters: 'RPDO1_' takes 6, leaving 26 mnemonic characters. A cut that would end on an
// underscore drops it, giving 31. A leading digit in the mnemonic is kept, since the prefix
// already starts with a letter.
INSTANTIATE_TEST_SUITE_P(
    Cases, DbcMessageName,
    testing::Values(NameCase{"Plain", PdoDirection::Receive, 1, "Speed", "RPDO1_Speed"},
                    NameCase{"Transmit", PdoDirection::Transmit, 10, "Speed", "TPDO10_Speed"},
                    NameCase{"NoMnemonic", PdoDirection::Receive, 3, "", "RPDO3"},
                    NameCase{"NothingOfTheMnemonicLeft", PdoDirection::Receive, 3, " -!- ", "RPDO3"},
                    NameCase{"RunsOfOtherCharactersBecomeOneUnderscore", PdoDirection::Receive, 2,
                             "  Motor speed, \"left\"__(rpm)  ", "RPDO2_Motor_speed_left_rpm"},
                    NameCase{"LettersBeyondASCII", PdoDirection::Transmit, 1, "\xC3\xA4rger \xE2\x82\xAC",
                             "TPDO1_rger"},
                    NameCase{"DigitsFirst", PdoDirection::Receive, 1, "12V", "RPDO1_12V"},
                    NameCase{"CutAt32", PdoDirection::Receive, 1, "abcdefghijklmnopqrstuvwxyz0123456789",
                             "RPDO1_abcdefghijklmnopqrstuvwxyz"},
                    NameCase{"NoUnderscoreLeftAtTheCut", PdoDirection::Receive, 1, "abcdefghijklmnopqrstuvwxy z",
                             "RPDO1_abcdefghijklmnopqrstuvwxy"}));

// Twelve rows with one mnemonic in each table must give 24 different names, because the table and
// row number set them apart for row numbers of one and of two digits.
TEST(DbcText, RowsOfTheSameMnemonicGetNamesOfTheirOwn)
{
    std::vector<PdoEntry> rows;
    for (int i = 1; i <= 12; ++i)
        rows.push_back({std::to_string(i), "1", "Same name"});
    std::set<std::string> names;
    for (PdoDirection table : {PdoDirection::Receive, PdoDirection::Transmit})
        for (std::size_t row = 1; row <= rows.size(); ++row)
            names.insert(dbc_message_name(table, row, rows[row - 1].Mnemonic));
    // The set holds 2 × 12 names only if no two of them coincide.
    EXPECT_EQ(names.size(), 2 * rows.size());
}

TEST(DbcText, OneMessageARowWithTheConverterSendingItsTransmitRows)
{
    const std::vector<PdoEntry> receive{{"0x181", "8", "Speed"}, {"0", "1", ""}};
    const std::vector<PdoEntry> transmit{{"$1A3", "2", "Out"}};
    // COB-IDs are written in decimal, 0x181 as 385 and $1A3 as 419. Each message carries one
    // signal Data over its whole length, 8 bytes as 0|64 and 2 bytes as 0|16. The converter's node
    // receives the receive rows and sends the transmit rows, and every line ends in CRLF. A row
    // without a mnemonic is named by table and row alone.
    EXPECT_EQ(dbc_text(receive, transmit),
              "VERSION \"\"\r\n\r\nNS_ :\r\n\r\nBS_:\r\n\r\nBU_: KX73914\r\n\r\n"
              "BO_ 385 RPDO1_Speed: 8 Vector__XXX\r\n SG_ Data : 0|64@1+ (1,0) [0|0] \"\" KX73914\r\n\r\n"
              "BO_ 0 RPDO2: 1 Vector__XXX\r\n SG_ Data : 0|8@1+ (1,0) [0|0] \"\" KX73914\r\n\r\n"
              "BO_ 419 TPDO1_Out: 2 KX73914\r\n SG_ Data : 0|16@1+ (1,0) [0|0] \"\" Vector__XXX\r\n\r\n");
}

TEST(DbcText, ARowTheEditorsRefuseIsNamed)
{
    struct Refused {
        std::vector<PdoEntry> receive, transmit;
        std::string words;
    };
    // Receive COB-IDs may be 0 while transmit ones start at 0x001, both up to 0x7FF, and Dimension
    // must lie between 1 and 8; an empty COB-ID is refused too.
    for (const Refused& r : std::vector<Refused>{
             {{{"0x800", "1", ""}}, {}, "receive row 1: COB-ID \"0x800\" is not between 0x000 and 0x7FF"},
             {{{"1", "1", ""}, {"", "1", ""}}, {}, "receive row 2: COB-ID \"\""},
             {{}, {{"0", "1", ""}}, "transmit row 1: COB-ID \"0\" is not between 0x001 and 0x7FF"},
             {{}, {{"1", "9", ""}}, "transmit row 1: Dimension \"9\" is not between 1 and 8"}}) {
        try {
            (void)dbc_text(r.receive, r.transmit);
            // Reached only when dbc_text returned instead of throwing.
            ADD_FAILURE() << "not refused: " << r.words;
        } catch (const std::invalid_argument& e) {
            // find returning 0 makes the expected words a prefix of the message, so whatever
            // follows them is not checked.
            EXPECT_EQ(std::string(e.what()).find(r.words), 0u) << e.what();
        }
    }
}

} // namespace
