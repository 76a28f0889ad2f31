/*
 * Runs brevolt-image import-eds, which fills a project's RPDOs.xml and TPDOs.xml from a device's
 * EDS file for a given node id. Each test starts from a project folder holding a receive table
 * typed by hand, so that the failing cases can show it is left as it was. The device's transmit
 * PDOs become the project's receive rows and its receive PDOs the transmit rows, with $NODEID
 * replaced by the node id. A bad EDS line, a missing file or a missing folder gives status 1, and
 * a wrong --node-id gives status 2.
 */
#include "project/pdo_file.h"
#include "tests/brevolt_image/image_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace {

// A peer with two transmit PDOs, one of them marked invalid, and one receive PDO.
const std::string Peer_Eds = "[FileInfo]\r\nFileName=peer.eds\r\n\r\n"
                             "[1800sub1]\r\nDefaultValue=$NODEID+0x180\r\n"
                             "[1A00sub0]\r\nDefaultValue=2\r\n"
                             "[1A00sub1]\r\nDefaultValue=0x60410010\r\n"
                             "[1A00sub2]\r\nDefaultValue=0x00050008\r\n"
                             "[1801sub1]\r\nDefaultValue=0x80000280\r\n"
                             "[1A01sub0]\r\nDefaultValue=1\r\n"
                             "[1A01sub1]\r\nDefaultValue=0x60410010\r\n"
                             "[1400sub1]\r\nDefaultValue=$NODEID+0x200\r\n"
                             "[1600sub0]\r\nDefaultValue=1\r\n"
                             "[1600sub1]\r\nDefaultValue=0x60400010\r\n"
                             "[6040]\r\nParameterName=Controlword\r\n"
                             "[6041]\r\nParameterName=Statusword\r\n";

class ImportEds : public testing::Test {
protected:
    TempDir dir;
    std::string project = dir / "Line3";
    std::string eds = dir / "peer.eds";
    std::string rpdos = project + "/RPDOs.xml";
    std::string tpdos = project + "/TPDOs.xml";
    const std::string Typed_Before = "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"typed\"/></RPDO>";

    void SetUp() override
    {
        std::filesystem::create_directory(project);
        write_file(rpdos, Typed_Before);
    }
    // The rows of a table file as read back, for comparing with what the import wrote.
    std::vector<PdoEntry> rows(const std::string& path) { return read_pdo_file(path, 100).rows; }
};

TEST_F(ImportEds, ReplacesBothTablesAndNamesWhatIsLeftOut)
{
    write_file(eds, Peer_Eds);
    const ProgramRun run = brevolt_image({"import-eds", project, eds, "--node-id", "0x21"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              rpdos + ": replaced with 1 row from the device's transmit PDOs\n" + tpdos
                  + ": replaced with 1 row from the device's receive PDOs\n");
    // 1801h's COB-ID has bit 31 set, so that TPDO is noted on standard error and skipped, and the
    // run still ends with status 0.
    EXPECT_EQ(run.err,
              "brevolt-image: note: the device's TPDO 2 (1801h) is marked invalid (bit 31 of its COB-ID "
              "0x80000280 is set): left out\n");
    // 0x21 + 0x180 is 0x1A1; the two mapping entries end in 0x10 and 0x08 bits, 16 + 8 = 24 bits,
    // so Dimension 3, named after 6041.
    EXPECT_EQ(rows(rpdos), (std::vector<PdoEntry>{{"0x1A1", "3", "Statusword"}}));
    // 0x21 + 0x200 is 0x221, and one 16-bit mapping gives Dimension 2, named after 6040.
    EXPECT_EQ(rows(tpdos), (std::vector<PdoEntry>{{"0x221", "2", "Controlword"}}));
}

TEST_F(ImportEds, ABadLineIsNamedAndNothingIsWritten)
{
    write_file(eds, Peer_Eds + "[1802sub1]\r\nDefaultValue=0x3G0\r\n");
    const ProgramRun run = brevolt_image({"import-eds", project, eds, "--node-id", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err,
              "brevolt-image: " + eds
                  + ":29: the COB-ID of the device's TPDO 3 (1802h) is \"0x3G0\", not a number the file's "
                    "notations write (0x1A0, 0640, 416, $NODEID+0x180) within 32 bits\n");
    EXPECT_EQ(read_file(rpdos), Typed_Before);
    // The error comes before any file is written, so TPDOs.xml is not created.
    EXPECT_FALSE(file_exists(tpdos));
}

TEST_F(ImportEds, AMissingFileIsNamedAndNothingIsWritten)
{
    const ProgramRun run = brevolt_image({"import-eds", project, eds, "--node-id", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(eds + ": "), std::string::npos) << run.err;
    EXPECT_EQ(read_file(rpdos), Typed_Before);
}

TEST_F(ImportEds, AProjectFolderThatIsNotThereIsRefused)
{
    write_file(eds, Peer_Eds);
    const std::string missing = dir / "Nowhere";
    const ProgramRun run = brevolt_image({"import-eds", missing, eds, "--node-id", "1"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "brevolt-image: " + missing + ": no such project folder\n");
    // No folder is created for the project.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

struct NodeIdCase {
    const char* name;
    friend void PrintTo(const NodeIdCase& c, std::ostream* os) { *os << c.name; }
    std::vector<std::string> node_arguments;
    std::string why; // the first line of standard error
};

// The same fixture, so each case starts from the typed receive table.
class ImportEdsNodeId : public ImportEds, public testing::WithParamInterface<NodeIdCase> {};

TEST_P(ImportEdsNodeId, IsAUsageErrorAndWritesNothing)
{
    write_file(eds, Peer_Eds);
    std::vector<std::string> args{"import-eds", project, eds};
    args.insert(args.end(), GetParam().node_arguments.begin(), GetParam().node_arguments.end());
    const ProgramRun run = brevolt_image(args);
    EXPECT_EQ(run.status, 2);
    // Only the first line of standard error is compared, the one the case gives.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "brevolt-image: " + GetParam().why);
    EXPECT_EQ(read_file(rpdos), Typed_Before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportEdsNodeId,
    testing::Values(
        NodeIdCase{"Missing", {}, "--node-id is required"},
        NodeIdCase{"Zero", {"--node-id", "0"}, "--node-id: a node id is a number from 1 to 127, not '0'"},
        NodeIdCase{"PastTheLast", {"--node-id", "128"}, "--node-id: a node id is a number from 1 to 127, not '128'"},
        NodeIdCase{"NoNumber", {"--node-id", "ten"}, "--node-id: a node id is a number from 1 to 127, not 'ten'"},
        NodeIdCase{"Twice", {"--node-id", "1", "--node-id", "2"}, "--node-id is given more than once"}));

} // namespace
