/*
 * Tests importing a peer device's EDS or DCF file into the converter's PDO tables. EdsFile::parse
 * reads the sectioned key=value text. eds_pdo_table turns the peer's PDOs of one kind into
 * PdoEntry rows, resolving $NODEID at the given node ID, and lists in left_out each PDO it skips
 * with the reason. read_eds_pdo_tables does both tables from a file path. pdo_sections, Header and
 * many_tpdos build file text for the cases, and further suites check parse errors that name their
 * line and how eds_number reads one value.
 */
#include "project/eds_file.h"
#include "project/eds_pdo_import.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A PDO as a data sheet writes it: communication parameters at comm (1800h, 1400h, ...) with
// its COB-ID, the mapping at map with its entries, every value as the file writes it.
std::string pdo_sections(const std::string& comm, const std::string& cob_id, const std::string& map,
                         const std::vector<std::string>& entries, const std::string& value_key = "DefaultValue")
{
    // The communication record gives sub0 as 2 and its COB-ID at sub1. Only sub1 and the mapping
    // sub-objects use value_key. A value holding a newline adds a second key to the same section.
    std::string text = "[" + comm + "]\nParameterName=PDO communication parameter\nObjectType=0x9\nSubNumber=2\n\n";
    text += "[" + comm + "sub0]\nParameterName=Highest sub-index supported\nDataType=0x0005\nDefaultValue=2\n\n";
    text += "[" + comm + "sub1]\nParameterName=COB-ID\nDataType=0x0007\nAccessType=rw\n" + value_key + "=" + cob_id
        + "\n\n";
    text += "[" + map + "]\nParameterName=PDO mapping parameter\nObjectType=0x9\n\n";
    // The count is written from entries.size(), so an empty list makes a mapping of zero objects.
    text += "[" + map + "sub0]\nParameterName=Number of mapped objects\nDataType=0x0005\n" + value_key + "="
        + std::to_string(entries.size()) + "\n";
    // Mapping entries are numbered from sub1, each in its own section.
    for (std::size_t i = 0; i < entries.size(); ++i)
        text += "\n[" + map + "sub" + std::to_string(i + 1) + "]\nParameterName=Mapping entry\nDataType=0x0007\n"
            + value_key + "=" + entries[i] + "\n";
    return text + "\n";
}

// The objects the PDOs map, with their names.
const std::string Objects = "[6041]\nParameterName=Statusword\nObjectType=0x7\nDataType=0x0006\n\n"
                            "[6064]\nParameterName=Position actual value\nObjectType=0x7\nDataType=0x0004\n\n"
                            "[6077]\nParameterName=Torque actual value\nObjectType=0x7\nDataType=0x0003\n\n"
                            "[2000]\nParameterName=Inputs\nObjectType=0x8\n\n"
                            "[2000sub1]\nParameterName=Digital inputs\nDataType=0x0005\n\n"
                            "[2000sub2]\nParameterName=Analog input\nDataType=0x0006\n\n";

// FileInfo and DeviceInfo hold no PDO, so the expected results come from the PDO sections alone.
const std::string Header = "[FileInfo]\nFileName=peer.eds\nFileVersion=1\n\n[DeviceInfo]\nVendorName=Peer\n\n";

// One file text, the table to fill and the node ID, with the rows and left_out sentences expected
// from them.
struct ImportCase {
    const char* name;
    friend void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }
    std::string text;
    // The converter's Receive table is filled from the device's TPDOs, with communication at 1800h
    // on, and its Transmit table from the device's RPDOs at 1400h on. PDOs of the other kind are
    // passed over without a left_out line, as TransmitTableFromTheReceivePdos shows.
    PdoDirection direction; // the converter's table
    // Value put for $NODEID, written in either letter case and on either side of a plus: at node
    // 5, $NODEID+0x180 gives 0x185 and 0x280 + $NODEID gives 0x285.
    unsigned node_id;
    // Expected rows: COB-ID as 0x and three upper-case hex digits, Dimension as the mapped bits
    // divided by 8, and Mnemonic as the mapped objects' names joined by ', '.
    std::vector<PdoEntry> rows;
    // One sentence per PDO passed over. The reasons are: marked invalid by bit 31 of its COB-ID, a
    // 29-bit identifier (bit 29 set), more than 8 bytes, bits that make no whole byte (16 + 4 =
    // 20), no mapping, a missing mapping entry, the compact sub-object form, or COB-ID 0 for the
    // transmit table. PDOs beyond the table's 10 rows share one sentence.
    std::vector<std::string> left_out;
};

class EdsPdoImport : public testing::TestWithParam<ImportCase> {};

TEST_P(EdsPdoImport, FillsTheTableFromThePeersPdosAndSaysWhatIsLeftOut)
{
    const ImportCase& c = GetParam();
    // parse throws EdsFileError on malformed text, so every case here holds a file that parses.
    const EdsPdoTable table = eds_pdo_table(EdsFile::parse(c.text), c.direction, c.node_id);
    EXPECT_EQ(table.rows, c.rows);
    EXPECT_EQ(table.left_out, c.left_out);
}

// Builds count TPDOs, number i at sections 1800h + i and 1A00h + i with COB-ID 0x200 + i, each
// mapping Statusword's 16 bits; i = 10 gives sections 180A and 1A0A and COB-ID 0x20A.
std::string many_tpdos(int count)
{
    std::string text = Header + Objects;
    for (int i = 0; i < count; ++i) {
        char comm[16];
        char map[16];
        char cob[16];
        // %04X writes four upper-case hex digits, the form the section names take.
        std::snprintf(comm, sizeof comm, "%04X", 0x1800 + i);
        std::snprintf(map, sizeof map, "%04X", 0x1A00 + i);
        std::snprintf(cob, sizeof cob, "0x%X", 0x200 + i);
        text += pdo_sections(comm, cob, map, {"0x60410010"});
    }
    return text;
}

// The rows the import should give for many_tpdos: the same COB-IDs, Dimension 2 for 16 bits, and
// Statusword as the mnemonic.
std::vector<PdoEntry> many_rows(int count)
{
    std::vector<PdoEntry> rows;
    for (int i = 0; i < count; ++i) {
        char cob[16];
        // %03X gives the three hex digits the import writes COB-IDs with: 0x200 + 9 is 0x209.
        std::snprintf(cob, sizeof cob, "0x%03X", 0x200 + i);
        rows.push_back({cob, "2", "Statusword"});
    }
    return rows;
}

// Each mapping entry packs index, sub-index and bit count: 0x60410010 is 6041h sub 0 with 16 bits,
// so 16 + 32 bits give Dimension 6. An object absent from the file is named by index and
// sub-index, or by its record's name and sub-index. Dummy entries such as 00050008h add bits but
// no name, so 8 + 16 + 32 is Dimension 7. A DCF's ParameterValue wins over DefaultValue, and octal
// is read (0601 is 0x181). Control characters in names become spaces, and bytes that are not UTF-8
// are read as Latin-1.
INSTANTIATE_TEST_SUITE_P(
    Cases, EdsPdoImport,
    testing::Values(
        ImportCase{"NodeIdResolvedInEitherOrder",
                   Header + Objects + pdo_sections("1800", "$NODEID+0x180", "1A00", {"0x60410010", "0x60640020"})
                       + pdo_sections("1801", "0x280 + $NODEID", "1A01", {"0x60770010"}),
                   PdoDirection::Receive,
                   5,
                   {{"0x185", "6", "Statusword, Position actual value"}, {"0x285", "2", "Torque actual value"}},
                   {}},
        ImportCase{"NodeIdWithSmallLetters",
                   Header + Objects + pdo_sections("1800", "$nodeid+0x180", "1A00", {"0x60410010"}),
                   PdoDirection::Receive,
                   0x7F,
                   {{"0x1FF", "2", "Statusword"}},
                   {}},
        ImportCase{"TransmitTableFromTheReceivePdos",
                   Header + Objects + pdo_sections("1800", "0x181", "1A00", {"0x60410010"})
                       + pdo_sections("1400", "$NODEID+0x200", "1600", {"0x20000108", "0x20000210"}),
                   PdoDirection::Transmit,
                   1,
                   {{"0x201", "3", "Digital inputs, Analog input"}},
                   {}},
        ImportCase{"CobIdZeroOnlyInTheReceiveTable",
                   Header + Objects + pdo_sections("1800", "0", "1A00", {"0x60410010"})
                       + pdo_sections("1400", "0x0", "1600", {"0x60410010"}),
                   PdoDirection::Transmit,
                   1,
                   {},
                   {"the device's RPDO 1 (1400h) has COB-ID 0x000, which the transmit table does not take (it "
                    "starts at 0x001): left out"}},
        ImportCase{"CobIdZeroInTheReceiveTable",
                   Header + Objects + pdo_sections("1800", "0", "1A00", {"0x60410010"}),
                   PdoDirection::Receive,
                   1,
                   {{"0x000", "2", "Statusword"}},
                   {}},
        ImportCase{"InvalidPdoLeftOutAndSaid",
                   Header + Objects + pdo_sections("1800", "$NODEID+0x80000180", "1A00", {"0x60410010"})
                       + pdo_sections("1801", "0x281", "1A01", {"0x60410010"}),
                   PdoDirection::Receive,
                   1,
                   {{"0x281", "2", "Statusword"}},
                   {"the device's TPDO 1 (1800h) is marked invalid (bit 31 of its COB-ID 0x80000181 is set): left "
                    "out"}},
        ImportCase{"ExtendedIdentifierLeftOut",
                   Header + Objects + pdo_sections("1800", "0x20000181", "1A00", {"0x60410010"}),
                   PdoDirection::Receive,
                   1,
                   {},
                   {"the device's TPDO 1 (1800h) uses the 29-bit identifier 0x00000181; the converter takes 11-bit "
                    "identifiers only: left out"}},
        ImportCase{"ParameterValueOfADcfBeforeDefaultValue",
                   Header + Objects
                       + pdo_sections("1800", "$NODEID+0x180\nParameterValue=0x3A1", "1A00",
                                      {"0x60410010\nParameterValue=0x60640020"}),
                   PdoDirection::Receive,
                   1,
                   {{"0x3A1", "4", "Position actual value"}},
                   {}},
        ImportCase{"ParameterValueAlone",
                   Header + Objects + pdo_sections("1800", "0x190", "1A00", {"0x60410010"}, "ParameterValue"),
                   PdoDirection::Receive,
                   1,
                   {{"0x190", "2", "Statusword"}},
                   {}},
        ImportCase{"OctalAndDecimalNotations",
                   Header + Objects + pdo_sections("1800", "0601", "1A00", {"1614872592"})
                       + pdo_sections("1801", "641", "1A01", {"014020200020"}),
                   PdoDirection::Receive,
                   1,
                   // 0601 octal is 0x181; 1614872592 is 0x60410010; 014020200020 octal is 0x60410010
                   {{"0x181", "2", "Statusword"}, {"0x281", "2", "Statusword"}},
                   {}},
        ImportCase{"DummyEntriesCountInTheLengthAndHaveNoName",
                   Header + Objects + pdo_sections("1800", "0x181", "1A00", {"0x00050008", "0x60410010", "0x00070020"}),
                   PdoDirection::Receive,
                   1,
                   {{"0x181", "7", "Statusword"}},
                   {}},
        ImportCase{"OnlyDummiesGiveAnEmptyMnemonic",
                   Header + pdo_sections("1800", "0x181", "1A00", {"0x00060010"}),
                   PdoDirection::Receive,
                   1,
                   {{"0x181", "2", ""}},
                   {}},
        ImportCase{"MoreThanEightBytesRefused",
                   Header + Objects + pdo_sections("1800", "0x181", "1A00", {"0x60640020", "0x60640020", "0x60410010"})
                       + pdo_sections("1801", "0x281", "1A01", {"0x60640020", "0x60640020"}),
                   PdoDirection::Receive,
                   1,
                   {{"0x281", "8", "Position actual value, Position actual value"}},
                   {"the device's TPDO 1 (1800h) maps 10 bytes, more than the 8 of a CAN frame: left out"}},
        ImportCase{"BitsThatMakeNoWholeByteRefused",
                   Header + Objects + pdo_sections("1800", "0x181", "1A00", {"0x60410010", "0x20000104"}),
                   PdoDirection::Receive,
                   1,
                   {},
                   {"the device's TPDO 1 (1800h) maps 20 bits, not a whole number of bytes: left out"}},
        ImportCase{"EmptyMappingRefused",
                   Header + pdo_sections("1800", "0x181", "1A00", {}),
                   PdoDirection::Receive,
                   1,
                   {},
                   {"the device's TPDO 1 (1800h) maps no data: left out"}},
        ImportCase{"MissingMappingEntryRefused",
                   Header
                       + "[1800sub1]\nDefaultValue=0x181\n[1A00sub0]\nDefaultValue=2\n[1A00sub1]\nDefaultValue="
                         "0x60410010\n",
                   PdoDirection::Receive,
                   1,
                   {},
                   {"the device's TPDO 1 (1800h) maps 2 objects, but [1A00sub2] gives no ParameterValue or "
                    "DefaultValue: left out"}},
        ImportCase{"NamesOfObjectsNotInTheFile",
                   Header
                       + "[1800sub1]\nDefaultValue=0x181\n[1A00sub0]\nDefaultValue=1\n[1A00sub1]\nDefaultValue="
                         "0x21000308\n[2101]\nParameterName=Record\n[1801sub1]\nDefaultValue=0x281\n[1A01sub0]\n"
                         "DefaultValue=1\n[1A01sub1]\nDefaultValue=0x21010208\n",
                   PdoDirection::Receive,
                   1,
                   {{"0x181", "1", "2100sub3"}, {"0x281", "1", "Record 2"}},
                   {}},
        ImportCase{"SectionsInAnyCaseAndWithLeadingZeros",
                   Header
                       + "[1a00SUB01]\ndefaultvalue=0x60410010\n[1800Sub001]\nDEFAULTVALUE=0x181\n[1A00sub00]\n"
                         "DefaultValue=1\n[6041]\nparametername=Statusword\n",
                   PdoDirection::Receive,
                   1,
                   {{"0x181", "2", "Statusword"}},
                   {}},
        ImportCase{"ControlCharactersOutOfNames",
                   Header
                       + "[1800sub1]\nDefaultValue=0x181\n[1A00sub0]\nDefaultValue=1\n[1A00sub1]\nDefaultValue="
                         "0x60410010\n[6041]\nParameterName=Status\tword\n",
                   PdoDirection::Receive,
                   1,
                   {{"0x181", "2", "Status word"}},
                   {}},
        ImportCase{"C1ControlsInUtf8OutOfNames",
                   Header
                       + "[1800sub1]\nDefaultValue=0x181\n[1A00sub0]\nDefaultValue=1\n[1A00sub1]\nDefaultValue="
                         "0x60410010\n[6041]\nParameterName=Status\xC2\x85word\n",
                   PdoDirection::Receive,
                   1,
                   {{"0x181", "2", "Status word"}},
                   {}},
        ImportCase{"Latin1NamesInUtf8",
                   Header
                       + "[1800sub1]\nDefaultValue=0x181\n[1A00sub0]\nDefaultValue=2\n[1A00sub1]\nDefaultValue="
                         "0x60410010\n[1A00sub2]\nDefaultValue=0x60640010\n[6041]\nParameterName=Temperatur \xB0"
                         "C \xE4\x85\n[6064]\nParameterName=Drehzahl \xC3\xA4ndern\n",
                   PdoDirection::Receive,
                   1,
                   {{"0x181", "4",
                     "Temperatur \xC2\xB0"
                     "C \xC3\xA4 , Drehzahl \xC3\xA4ndern"}},
                   {}},
        ImportCase{"CompactFormSaid",
                   Header + "[1800]\nParameterName=TPDO1\nCompactSubObj=5\n",
                   PdoDirection::Receive,
                   1,
                   {},
                   {"the device's TPDO 1 (1800h) writes its sub-objects in the compact form (CompactSubObj), which "
                    "gives no COB-ID: left out"}},
        ImportCase{"TenTakenTheRestSaid",
                   many_tpdos(12),
                   PdoDirection::Receive,
                   1,
                   many_rows(10),
                   {"the table holds 10 rows: of the device's 12 usable TPDOs the first 10 are taken, TPDO 11 "
                    "(180Ah) and TPDO 12 (180Bh) are left out"}},
        ImportCase{"TenAreAllTaken", many_tpdos(10), PdoDirection::Receive, 1, many_rows(10), {}},
        ImportCase{"CrLfLinesAndComments",
                   "; written by a tool\r\n[1800sub1]\r\n  DefaultValue = 0x181  \r\n\r\n[1A00sub0]\r\n"
                   "DefaultValue=1\r\n; a comment\r\n[1A00sub1]\r\nDefaultValue=0x60410010\r\n[6041]\r\n"
                   "ParameterName=Statusword\r\n",
                   PdoDirection::Receive,
                   1,
                   {{"0x181", "2", "Statusword"}},
                   {}}));

// A file text that eds_pdo_table must refuse, with the exact error text.
struct BadInputCase {
    const char* name;
    friend void PrintTo(const BadInputCase& c, std::ostream* os) { *os << c.name; }
    std::string text;
    std::string message; // what() of the error, naming its line
};

class EdsBadInput : public testing::TestWithParam<BadInputCase> {};

TEST_P(EdsBadInput, IsRefusedNamingTheLine)
{
    const BadInputCase& c = GetParam();
    // Receive at node 1 makes the TPDO at 1800h the one read, so COB-ID and mapping errors there
    // are reached.
    try {
        (void)eds_pdo_table(EdsFile::parse(c.text), PdoDirection::Receive, 1);
        // Reached only when nothing was thrown.
        ADD_FAILURE() << "taken";
    } catch (const EdsFileError& e) {
        EXPECT_EQ(e.what(), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdsBadInput,
    testing::Values(
        BadInputCase{"LineOfNoKind", "[1800sub1]\nDefaultValue=0x181\nthis is no pair\n",
                     "line 3: neither a [section], a key=value pair nor a comment (';')"},
        BadInputCase{"UnclosedSection", "[FileInfo]\r\n[1800sub1\r\n",
                     "line 2: a section header that does not end with ']'"},
        BadInputCase{"KeyBeforeAnySection", "; first\nDefaultValue=1\n",
                     "line 2: key DefaultValue stands before the first [section]"},
        BadInputCase{"SectionTwice", "[1800sub1]\nDefaultValue=1\n\n[1800SUB1]\n",
                     "line 4: section [1800SUB1] is given a second time (first on line 1)"},
        BadInputCase{"SameObjectByTwoNames", "[1800sub1]\n[1800sub01]\n",
                     "line 2: section [1800sub01] names the same object as [1800sub1]"},
        BadInputCase{"KeyTwice", "[1800sub1]\nDefaultValue=1\ndefaultvalue=2\n",
                     "line 3: key defaultvalue is given a second time in its section (first on line 2)"},
        BadInputCase{"ControlCharacter", std::string("[1800sub1]\nDefault\0Value=1\n", 27),
                     "line 2: a control character (code 0) where the file should hold text"},
        BadInputCase{"CobIdNoNumber", "[1800sub1]\nDefaultValue=0x18G\n",
                     "line 2: the COB-ID of the device's TPDO 1 (1800h) is \"0x18G\", not a number the file's "
                     "notations write (0x1A0, 0640, 416, $NODEID+0x180) within 32 bits"},
        BadInputCase{"OctalWithAnEight", "[1800sub1]\n\nDefaultValue=0608\n",
                     "line 3: the COB-ID of the device's TPDO 1 (1800h) is \"0608\", not a number the file's "
                     "notations write (0x1A0, 0640, 416, $NODEID+0x180) within 32 bits"},
        BadInputCase{"PastThirtyTwoBits", "[1800sub1]\nDefaultValue=0x100000000\n",
                     "line 2: the COB-ID of the device's TPDO 1 (1800h) is \"0x100000000\", not a number the "
                     "file's notations write (0x1A0, 0640, 416, $NODEID+0x180) within 32 bits"},
        BadInputCase{"MappingEntryNoNumber",
                     "[1800sub1]\nDefaultValue=0x181\n[1A00sub0]\nDefaultValue=1\n[1A00sub1]\nDefaultValue=$NODE\n",
                     "line 6: mapping entry 1 of the device's TPDO 1 (1800h) is \"$NODE\", not a number the file's "
                     "notations write (0x1A0, 0640, 416, $NODEID+0x180) within 32 bits"},
        BadInputCase{"CountNoNumber", "[1800sub1]\nDefaultValue=0x181\n[1A00sub0]\nDefaultValue=\n",
                     "line 4: the number of objects the device's TPDO 1 (1800h) maps is \"\", not a number the "
                     "file's notations write (0x1A0, 0640, 416, $NODEID+0x180) within 32 bits"}));

struct NumberCase {
    const char* text;
    friend void PrintTo(const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
    std::optional<std::uint32_t> value; // at node id 10
};

class EdsNumber : public testing::TestWithParam<NumberCase> {};

// Each text is read with node ID 10 standing for $NODEID.
TEST_P(EdsNumber, ReadsTheFilesNotations) { EXPECT_EQ(eds_number(GetParam().text, 10), GetParam().value); }

// $NODEID+0x180 at node 10 is 0x18A. Blanks around the whole value and around the plus are
// allowed, but a sign is not, so '+0x180' and '-1' are refused. A leading 0 means octal, so '0640'
// is 416 and '08' fails. 0xFFFFFFFF fits in 32 bits, but adding node 10 overflows and gives
// nullopt, as does 4294967296, one past the 32-bit maximum.
INSTANTIATE_TEST_SUITE_P(Cases, EdsNumber,
                         testing::Values(NumberCase{"0x181", 0x181}, NumberCase{"0X1a", 0x1A}, NumberCase{"0", 0},
                                         NumberCase{"00", 0}, NumberCase{"0640", 0640}, NumberCase{"416", 416},
                                         NumberCase{"$NODEID", 10}, NumberCase{"$NODEID+0x180", 0x18A},
                                         NumberCase{" 0x180 + $NODEID ", 0x18A}, NumberCase{"0xFFFFFFFF", 0xFFFFFFFF},
                                         NumberCase{"0xFFFFFFFF+$NODEID", std::nullopt},
                                         NumberCase{"4294967296", std::nullopt}, NumberCase{"", std::nullopt},
                                         NumberCase{"0x", std::nullopt}, NumberCase{"08", std::nullopt},
                                         NumberCase{"+0x180", std::nullopt}, NumberCase{"0x180+", std::nullopt},
                                         NumberCase{"-1", std::nullopt}, NumberCase{"1e3", std::nullopt},
                                         NumberCase{"$NODEID*2", std::nullopt}));

// Through the file path, the error becomes an EdsFileInputError whose text starts with the path
// and, after a colon, the line.
TEST(EdsPdoTablesFile, NamesTheFileAndTheLineOfBadInput)
{
    TempDir dir;
    const std::string path = dir / "peer.eds";
    write_file(path, "[1800sub1]\nDefaultValue=0x181\n[1A00sub0\n");
    try {
        (void)read_eds_pdo_tables(path, 1);
        ADD_FAILURE() << "taken";
    } catch (const EdsFileInputError& e) {
        EXPECT_EQ(e.what(), path + ":3: a section header that does not end with ']'");
    }
}

// One DCF at node 3: its TPDO at 1800h fills the receive table as 0x183, and its RPDO at 1400h
// fills the transmit table as 0x203, where 0x60640020 maps 32 bits, Dimension 4.
TEST(EdsPdoTablesFile, GivesBothTables)
{
    TempDir dir;
    const std::string path = dir / "peer.dcf";
    write_file(path,
               Header + Objects + pdo_sections("1800", "$NODEID+0x180", "1A00", {"0x60410010"})
                   + pdo_sections("1400", "$NODEID+0x200", "1600", {"0x60640020"}));
    const EdsPdoTables tables = read_eds_pdo_tables(path, 3);
    EXPECT_EQ(tables.receive.rows, (std::vector<PdoEntry>{{"0x183", "2", "Statusword"}}));
    EXPECT_EQ(tables.transmit.rows, (std::vector<PdoEntry>{{"0x203", "4", "Position actual value"}}));
}

} // namespace
