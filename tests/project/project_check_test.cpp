/*
 * Tests check_project_folder by writing up to three project files (ParGen.xml, RPDOs.xml,
 * TPDOs.xml) into a temporary folder, running the check and comparing its findings with each
 * case's expected lines, in order. Each finding is rendered as one line with the folder cut from
 * its path, so the cases stay independent of where the temporary folder lies. par_gen fills in
 * every row of Comm_Param_Table, so a case names only the parameters it changes, and row builds
 * one PDO table row. A second test puts a folder where each file should be and expects one
 * unreadable finding per file.
 */
#include "project/project_check.h"

#include "project/comm_param_table.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string_view>

namespace {

// A ParGen.xml with an element for every parameter: these texts, the rest at their defaults.
std::string par_gen(const std::map<std::string_view, std::string>& texts)
{
    std::string file = "<Par_Gen>";
    for (const CommParamRow& r : Comm_Param_Table) {
        // The lookup uses the table's element name, so an entry in texts whose key names no table
        // element is dropped without notice.
        const auto given = texts.find(r.element);
        const std::string element(r.element);
        // A given text goes in as it stands, even when it is empty or no number, and is not
        // escaped; any other element gets its table default written in decimal.
        file += "<" + element + ">" + (given != texts.end() ? given->second : std::to_string(r.default_value)) + "</"
            + element + ">";
    }
    return file + "</Par_Gen>";
}

// The case that uses this file expects no ParGen.xml finding, so these edges must pass: 0x7F is
// the top of ID Device's 1 to 127, 255 the top of Delay's 0 to 255, and 0 the bottom of SDO
// Timeout's 0 to 50000.
const std::string Clean_Par_Gen = par_gen({{"CANopen_ID", "0x7F"},
                                           {"CANopen_Baud", "3"},
                                           {"CANopen_Set_Ope", "1"},
                                           {"CANopen_Delay", "255"},
                                           {"CANopen_SDO_TO", "0"},
                                           {"Serial_Par", "2"}});
// Dimension 8 and Dimension 1 are the two ends of the 1 to 8 range; only COB-ID 0 draws a finding,
// the reserved NMT one.
const std::string Clean_Rpdos = "<RPDO><row COB-ID=\"0\" Dimension=\"8\" Mnemonic=\"\"/>"
                                "<row COB-ID=\"0x181\" Dimension=\"1\" Mnemonic=\"Speed\"/></RPDO>";
// "$7FF" is a hexadecimal spelling of the top identifier; the expected finding shows it both as
// 0x7FF and as written.
const std::string Clean_Tpdos = "<TPDO><row COB-ID=\"$7FF\" Dimension=\"2\" Mnemonic=\"\"/></TPDO>";

// The attributes are pasted in unescaped, so a case can write any text, including an empty COB-ID,
// straight into the table.
std::string row(const char* cob_id, const char* dimension = "8", const char* mnemonic = "")
{
    return std::string("<row COB-ID=\"") + cob_id + "\" Dimension=\"" + dimension + "\" Mnemonic=\"" + mnemonic
        + "\"/>";
}

// A finding as a line of brevolt-image check, with the folder left out of the file.
std::string line(const ProjectFinding& f, const std::string& dir)
{
    // The finding's path is the folder plus a separator plus the file name, so cutting dir.size()
    // + 1 characters turns "/tmp/x/RPDOs.xml" with dir "/tmp/x" into "RPDOs.xml".
    std::string text = f.file.substr(dir.size() + 1);
    // Row 0 marks a finding about the whole file, such as every ParGen.xml finding, and then no
    // ":row" part is written.
    if (f.row != 0)
        text += ":" + std::to_string(f.row);
    return text + ": " + finding_kind_name(f.kind) + ": " + f.message;
}

// PrintTo lets gtest show a failing case by its name instead of dumping the struct's bytes.
struct CheckCase {
    const char* name;
    friend void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }
    // The files' contents; a file left empty here is not written.
    std::string par_gen;
    std::string rpdos;
    std::string tpdos;
    // The expected lines in the order check_project_folder reports them.
    std::vector<std::string> findings;
};

class ProjectCheck : public testing::TestWithParam<CheckCase> {
protected:
    TempDir dir;
};

TEST_P(ProjectCheck, FindsWhatTheEditorsFind)
{
    const CheckCase& c = GetParam();
    // Only non-empty contents are written, so a case can leave a file absent; the NoFilesAtAll
    // case shows that absent files draw no finding.
    if (!c.par_gen.empty())
        write_file(dir / "ParGen.xml", c.par_gen);
    if (!c.rpdos.empty())
        write_file(dir / "RPDOs.xml", c.rpdos);
    if (!c.tpdos.empty())
        write_file(dir / "TPDOs.xml", c.tpdos);
    std::vector<std::string> lines;
    for (const ProjectFinding& f : check_project_folder(dir.path()))
        lines.push_back(line(f, dir.path()));
    // Comparing whole vectors checks the order of the findings as well as their text.
    EXPECT_EQ(lines, c.findings);
}

// Some cases rest on reading values: 385 is 0x181 and "$201" is 0x201, so identifiers are compared
// by value, not by text. Row 11 of the receive table has COB-ID 0x900 and Dimension 0 yet draws
// only the beyond-grid finding, so rows past the tenth get no range check. A transmit COB-ID of
// "0" is a range finding, not a reserved one, because that table starts at 0x001. In the
// unparsable case, COB-ID 0x181 appears in both tables but draws no duplicate, because the
// unreadable RPDOs.xml takes part in no other check.
INSTANTIATE_TEST_SUITE_P(
    Findings, ProjectCheck,
    testing::Values(
        CheckCase{"NoFilesAtAll", "", "", "", {}},
        // The edges pass every range check; the network keeps 0x000 and 0x7FF from PDOs.
        CheckCase{"CleanProjectAtTheRangesEdges",
                  Clean_Par_Gen,
                  Clean_Rpdos,
                  Clean_Tpdos,
                  {"RPDOs.xml:1: reserved-cob-id: receive row 1: COB-ID 0x000 (written 0) is kept by CANopen for "
                   "network management (NMT)",
                   "TPDOs.xml:1: reserved-cob-id: transmit row 1: COB-ID 0x7FF (written $7FF) lies in 0x780 to "
                   "0x7FF, kept by CANopen for future use (reserved; LSS takes 0x7E4 and 0x7E5)"}},
        CheckCase{"EveryEditOutOfRange",
                  par_gen({{"CANopen_ID", "128"}, {"CANopen_Delay", "-1"}, {"CANopen_SDO_TO", "50001"}}),
                  "",
                  "",
                  {"ParGen.xml: range: ID Device \"128\" is not between 1 and 127",
                   "ParGen.xml: range: Delay \"-1\" is not between 0 and 255: the image stores 255",
                   "ParGen.xml: range: SDO Timeout \"50001\" is not between 0 and 50000"}},
        CheckCase{"EmptyIdAndListIndexesThatSelectNothing",
                  par_gen({{"CANopen_ID", ""}, {"CANopen_Baud", "8"}, {"Serial_Serial", "x"}, {"Serial_Par", "2"}}),
                  "",
                  "",
                  {"ParGen.xml: range: ID Device \"\" is not between 1 and 127: the image stores the default, 10",
                   "ParGen.xml: list-index: CAN bit rate \"8\" is no index of its list (0 to 7): the editor shows "
                   "the default, 1000K; the image stores 8, which selects no item",
                   "ParGen.xml: list-index: Serial \"x\" is no index of its list (0 to 1): the editor shows "
                   "the default, RS232; the image stores the default, RS232 (0)"}},
        CheckCase{"EveryFailingCellOfBothTables",
                  "",
                  "<RPDO>" + row("0x800") + row("0x181", "0") + row("-1", "") + "</RPDO>",
                  "<TPDO>" + row("0", "9") + row("0x201") + "</TPDO>",
                  {"RPDOs.xml:1: range: receive row 1: COB-ID \"0x800\" is not between 0x000 and 0x7FF",
                   "RPDOs.xml:2: range: receive row 2: Dimension \"0\" is not between 1 and 8",
                   "RPDOs.xml:3: range: receive row 3: COB-ID \"-1\" is not between 0x000 and 0x7FF: the image "
                   "stores 0xFFFF",
                   "RPDOs.xml:3: range: receive row 3: Dimension \"\" is not between 1 and 8: it is no number, so no "
                   "image can be built",
                   "TPDOs.xml:1: range: transmit row 1: COB-ID \"0\" is not between 0x001 and 0x7FF",
                   "TPDOs.xml:1: range: transmit row 1: Dimension \"9\" is not between 1 and 8"}},
        CheckCase{"RowsAfterAnEmptyRowAreNotChecked",
                  "",
                  "<RPDO>" + row("0x181") + row("", "", "") + row("0x900") + row("0x182") + "</RPDO>",
                  "<TPDO>" + row("0x201") + row("", "4") + "</TPDO>",
                  {"RPDOs.xml:3: rows-left-out: rows 3 and 4 lie after the empty receive row 2 and are not part "
                   "of the table",
                   "TPDOs.xml:2: rows-left-out: transmit row 2 has no COB-ID and ends the table: row 2 is not part "
                   "of it"}},
        CheckCase{"RowsPastTheTenthAreOneFindingOfTheirOwn",
                  "",
                  "<RPDO>" + row("0x281") + row("0x282") + row("0x283") + row("0x284") + row("0x285") + row("0x286")
                      + row("0x287") + row("0x288") + row("0x289") + row("0x28A") + row("0x900", "0") + "</RPDO>",
                  "<TPDO>" + row("0x201") + row("0x202") + row("0x203") + row("0x204") + row("0x205") + row("0x206")
                      + row("0x207") + row("0x208") + row("0x209") + row("0x20A") + row("0x20B") + row("0x20C")
                      + "</TPDO>",
                  {"RPDOs.xml:11: beyond-grid: receive row 11 lies beyond the editor's 10 rows: the image built "
                   "from the file holds it, but the editor neither shows it nor keeps it when the table is saved",
                   "TPDOs.xml:11: beyond-grid: transmit rows 11 to 12 lie beyond the editor's 10 rows: the image "
                   "built from the file holds them, but the editor neither shows them nor keeps them when the "
                   "table is saved"}},
        CheckCase{"OneIdentifierWrittenTwoWaysAndInBothTables",
                  "",
                  "<RPDO>" + row("385") + row("0x201") + "</RPDO>",
                  "<TPDO>" + row("0x181") + row("$201") + row("0x201") + "</TPDO>",
                  {"TPDOs.xml:1: duplicate-cob-id: COB-ID 0x181 is used twice: receive row 1 and transmit row 1 "
                   "(written 385 and 0x181)",
                   "TPDOs.xml:2: duplicate-cob-id: COB-ID 0x201 is used three times: receive row 2 and transmit "
                   "rows 2 and 3 (written 0x201, $201 and 0x201)"}},
        CheckCase{"FilesThatCannotBeParsedTakePartInNothingElse",
                  "<Par_Gen><CANopen_ID>1",
                  "<RPDO>" + row("0x181") + "<row COB-ID=\"0x182\" Dimension=\"9\"/></RPDO>",
                  "<TPDO>" + row("0x181") + "</TPDO>",
                  {"ParGen.xml: unreadable: Start-end tags mismatch at offset 21",
                   "RPDOs.xml: unreadable: entry 2 has no Mnemonic attribute"}},
        // The tool takes a file's first node for its root: with a declaration, a DOCTYPE or a
        // comment before the root, nothing of the file is read.
        CheckCase{"FilesThatStartBeforeTheirRootAreNotRead",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + Clean_Par_Gen,
                  "<!-- Line 3, by hand -->" + Clean_Rpdos,
                  "<!DOCTYPE TPDO>" + Clean_Tpdos,
                  {"ParGen.xml: not-read: an XML declaration stands before its root element <Par_Gen>, and the tool "
                   "reads a file from its first node: every value is taken at its default",
                   "RPDOs.xml: not-read: a comment stands before its root element <RPDO>, and the tool reads a file "
                   "from its first node: its table is taken as empty",
                   "TPDOs.xml: not-read: a DOCTYPE stands before its root element <TPDO>, and the tool reads a file "
                   "from its first node: its table is taken as empty"}}));

TEST(ProjectCheckFiles, AFileThatIsThereButNoRegularFileIsAFindingNamingIt)
{
    TempDir dir;
    // A folder stands under each name, so the name exists but cannot be read as a file.
    for (const char* name : {"ParGen.xml", "RPDOs.xml", "TPDOs.xml"})
        std::filesystem::create_directory(dir / name);
    std::vector<std::string> lines;
    // Each finding must be an unreadable one about the whole file, and its message starts with a
    // fixed prefix followed by the reason.
    for (const ProjectFinding& f : check_project_folder(dir.path())) {
        EXPECT_EQ(f.kind, FindingKind::Unreadable);
        EXPECT_EQ(f.row, 0u);
        EXPECT_TRUE(f.message.starts_with("the file cannot be read: ")) << f.message;
        lines.push_back(f.file);
    }
    // Here the paths are kept whole, and the files are expected in the order ParGen.xml,
    // RPDOs.xml, TPDOs.xml.
    EXPECT_EQ(lines, (std::vector<std::string>{dir / "ParGen.xml", dir / "RPDOs.xml", dir / "TPDOs.xml"}));
}

} // namespace
