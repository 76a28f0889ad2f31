/*
 * Tests the "check" command against two project folders made fresh for each test. Clean holds one
 * valid receive row. Faulty holds a ParGen.xml with an out-of-range ID, a transmit table with bad
 * values and a row after an empty one, and an RPDOs.xml that is a folder. The tests cover
 * plain-text findings, JSON findings and operands that are refused with exit status 2.
 */
#include "tests/brevolt_image/image_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class BrevoltImageCheck : public testing::Test {
protected:
    TempDir dir;
    // Members are built in declaration order, so dir exists before these paths are taken from it.
    // Moving dir below them would read an unbuilt TempDir.
    std::string clean = dir / "Clean";
    std::string faulty = dir / "Faulty";

    void SetUp() override
    {
        std::filesystem::create_directory(clean);
        std::filesystem::create_directory(faulty);
        // COB-ID 0x181 lies within 0x001 to 0x7FF, and Dimension 8 is within 1 to 8, so this row
        // gives no finding.
        write_file(clean + "/RPDOs.xml", "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"Speed\"/></RPDO>");
        // CANopen_ID 0 is below 1 and is the only value in this file that is expected to give a
        // finding.
        write_file(
            faulty + "/ParGen.xml",
            "<Par_Gen><CANopen_ID>0</CANopen_ID><CANopen_Baud>7</CANopen_Baud><CANopen_Set_Ope>0</CANopen_Set_Ope>"
            "<CANopen_Set_Ope_Net>0</CANopen_Set_Ope_Net><CANopen_Delay>0</CANopen_Delay>"
            "<CANopen_SDO_TO>10000</CANopen_SDO_TO><Serial_Serial>0</Serial_Serial>"
            "<Serial_Baud>7</Serial_Baud><Serial_Par>0</Serial_Par></Par_Gen>");
        // Row 1 breaks both the COB-ID and the Dimension ranges. The empty row 2 ends the table,
        // so row 3 is reported only as left out and is not range-checked.
        write_file(faulty + "/TPDOs.xml",
                   "<TPDO><row COB-ID=\"0x900\" Dimension=\"9\" Mnemonic=\"\"/>"
                   "<row COB-ID=\"\" Dimension=\"\" Mnemonic=\"\"/><row COB-ID=\"1\" Dimension=\"1\" Mnemonic=\"\"/>"
                   "</TPDO>");
        // A folder in place of the file makes reading fail.
        std::filesystem::create_directory(faulty + "/RPDOs.xml");
    }
};

TEST_F(BrevoltImageCheck, ACleanProjectPrintsNothingAndExits0)
{
    // A trailing slash is accepted, and a project with no findings gives exit 0 and no output.
    const ProgramRun run = brevolt_image({"check", clean + "/"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
}

TEST_F(BrevoltImageCheck, EveryFindingOfEveryFolderIsALineWithFileAndRow)
{
    // Clean adds no lines. The number after a file name is the row, and it is omitted for findings
    // that concern the whole file.
    const ProgramRun run = brevolt_image({"check", clean, faulty});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out,
              faulty + "/ParGen.xml: ID Device \"0\" is not between 1 and 127\n" + faulty
                  + "/RPDOs.xml: the file cannot be read: not a regular file but a folder\n" + faulty
                  + "/TPDOs.xml:1: transmit row 1: COB-ID \"0x900\" is not between 0x001 and 0x7FF\n" + faulty
                  + "/TPDOs.xml:1: transmit row 1: Dimension \"9\" is not between 1 and 8\n" + faulty
                  + "/TPDOs.xml:3: row 3 lies after the empty transmit row 2 and is not part of the table\n");
}

TEST_F(BrevoltImageCheck, JsonGivesOneObjectAFinding)
{
    const ProgramRun run = brevolt_image({"check", "--json", faulty});
    EXPECT_EQ(run.status, 1) << run.err;
    // Only the first line is compared in full. Its row is JSON null because the finding concerns
    // the whole file.
    const std::string first = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(first,
              "{\"file\":\"" + faulty
                  + "/ParGen.xml\",\"row\":null,\"kind\":\"range\",\"message\":\"ID Device \\\"0\\\" is not "
                    "between 1 and 127\"}");
    // Only the start of the object is matched for row 3, leaving its message unchecked.
    EXPECT_NE(run.out.find("{\"file\":\"" + faulty + "/TPDOs.xml\",\"row\":3,\"kind\":\"rows-left-out\","),
              std::string::npos)
        << run.out;
}

TEST_F(BrevoltImageCheck, AnOperandThatIsNoFolderOrNoneAtAllIsWrongArguments)
{
    // The cases are: no operand, a missing folder after a valid one, a file operand, and an
    // unknown option. Each must exit 2 with nothing on stdout, and args.back() labels which case
    // failed.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{{"check"},
                                                                                      {"check", clean, dir / "missing"},
                                                                                      {"check", clean + "/RPDOs.xml"},
                                                                                      {"check", "--jsn", clean}}) {
        const ProgramRun run = brevolt_image(args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_EQ(run.out, "") << args.back();
    }
}

} // namespace
