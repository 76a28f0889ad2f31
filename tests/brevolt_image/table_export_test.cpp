/*
 * Tests the brevolt-image program, which exports a project's receive and transmit PDO tables to
 * CSV or to a CAN database (DBC) and imports a CSV back into the project. The fixture builds a
 * project folder holding RPDOs.xml and TPDOs.xml, written by write_pdo_file. Each test runs the
 * program through brevolt_image and checks its status, its standard output and error, and the
 * files it leaves. A refused import or export must leave every file as it was. The DBC test reads
 * the export back with canmatrix under the system Python, and it is skipped when that module
 * cannot be imported.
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

// Debian's python3-canmatrix lives beside the system's own Python, not another one on PATH.
constexpr const char* System_Python = "/usr/bin/python3";

// The fixture's receive rows 1 and 3 share their identifier: the editors ask, the commands say.
constexpr const char* Shared_Cob_Id
    = "brevolt-image: warning: COB-ID 0x181 is used twice: receive rows 1 and 3 (written 0x181 and  385)\n";

// Each test gets a fresh TempDir. The path members are built from one another in declaration
// order, so dir must stay declared before project, and project before rpdos and tpdos.
class BrevoltImageTables : public testing::Test {
protected:
    TempDir dir;
    std::string project = dir / "Project";
    std::string rpdos = project + "/RPDOs.xml";
    std::string tpdos = project + "/TPDOs.xml";

    void SetUp() override
    {
        // create_directory makes only the Project folder and relies on dir existing. The receive
        // rows cover a set of cases: a comma with quotes, non-ASCII bytes, a leading space, a
        // $-prefixed hex value, XML special characters and an empty mnemonic. Rows 1 and 3 both
        // name 0x181 = 385, written two ways, which produces Shared_Cob_Id.
        std::filesystem::create_directory(project);
        // Written by the editors' own writer, as a saved project holds them.
        write_pdo_file(rpdos, PdoDirection::Receive,
                       std::vector<PdoEntry>{{"0x181", "8", "Speed, \"left\""},
                                             {"0", "1", "NMT \xC3\xA4"},
                                             {" 385", "2", ""},
                                             {"$7FF", "4", "<&>'"}});
        // Both transmit rows share the mnemonic "Out 1"; the DBC test shows that their row numbers
        // keep the frame names apart.
        write_pdo_file(tpdos, PdoDirection::Transmit,
                       std::vector<PdoEntry>{{"0x1A3", "3", "Out 1"}, {"0x2A3", "8", "Out 1"}});
    }
};

TEST_F(BrevoltImageTables, ExportThenImportLeavesTheFilesByteForByte)
{
    // This snapshot is the standard the import is measured against.
    const std::string before_r = read_file(rpdos), before_t = read_file(tpdos);
    const std::string csv = dir / "tables.csv";
    const ProgramRun exported = brevolt_image({"export", project, "--tables", csv});
    ASSERT_EQ(exported.status, 0) << exported.err;
    // The reported byte count is checked against the size of the file actually written.
    EXPECT_EQ(exported.out, csv + ": " + std::to_string(read_file(csv).size()) + " bytes\n");
    // Emptied in between, so that the import has to give every byte back.
    write_pdo_file(rpdos, PdoDirection::Receive, std::vector<PdoEntry>{});
    std::filesystem::remove(tpdos);
    const ProgramRun imported = brevolt_image({"import", project, csv});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // One line per table, with rows counted per table: 4 receive, 2 transmit.
    EXPECT_EQ(imported.out, rpdos + ": 4 rows\n" + tpdos + ": 2 rows\n");
    // The shared COB-ID is only a warning: the import still exits 0 and writes both tables.
    EXPECT_EQ(imported.err, Shared_Cob_Id);
    // Byte for byte includes the " 385" and "$7FF" spellings, so the import keeps each cell as
    // written and does not normalise the number.
    EXPECT_EQ(read_file(rpdos), before_r);
    EXPECT_EQ(read_file(tpdos), before_t);
}

TEST_F(BrevoltImageTables, TheCsvOnStandardOutputKeepsItsCrLf)
{
    // "-" sends the CSV to standard output instead of a file.
    const ProgramRun run = brevolt_image({"export", project, "--tables", "-"});
    ASSERT_EQ(run.status, 0) << run.err;
    // The CSV rules seen here: CRLF ends every line, the header comes first, and rows are numbered
    // from 1 within each table. A cell with a comma or quote is quoted, with inner quotes doubled
    // (Speed, "left" becomes "Speed, ""left"""). Leading spaces, empty cells and <&>' stay bare.
    EXPECT_EQ(run.out,
              "Table,Row,COB-ID,Dimension,Mnemonic\r\n"
              "receive,1,0x181,8,\"Speed, \"\"left\"\"\"\r\n"
              "receive,2,0,1,NMT \xC3\xA4\r\n"
              "receive,3, 385,2,\r\n"
              "receive,4,$7FF,4,<&>'\r\n"
              "transmit,1,0x1A3,3,Out 1\r\n"
              "transmit,2,0x2A3,8,Out 1\r\n");
}

TEST_F(BrevoltImageTables, AnOutputThatIsALinkIsReplacedNotWrittenThrough)
{
    const std::string target = dir / "elsewhere.txt", link = dir / "tables.csv";
    write_file(target, "keep me");
    // The output path is a symbolic link to an existing file whose content must survive.
    std::filesystem::create_symlink(target, link);
    const ProgramRun run = brevolt_image({"export", project, "--tables", link});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(read_file(target), "keep me");
    // The link itself is replaced by a regular file holding the CSV.
    EXPECT_FALSE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(read_file(link).starts_with("Table,Row,"));
}

// One refused-import case. PrintTo makes gtest print only the name, not the CSV bytes.
struct RefusedImport {
    const char* name;
    friend void PrintTo(const RefusedImport& c, std::ostream* os) { *os << c.name; }
    // Written verbatim as the file to import.
    std::string csv;
    std::string first_line; // the first line of standard error, after the file's path
};

class BrevoltImageRefusedImport : public BrevoltImageTables, public testing::WithParamInterface<RefusedImport> {};

TEST_P(BrevoltImageRefusedImport, NamesTheLineAndWritesNothing)
{
    const std::string before_r = read_file(rpdos), before_t = read_file(tpdos);
    const std::string csv = dir / "in.csv";
    write_file(csv, GetParam().csv);
    const ProgramRun run = brevolt_image({"import", project, csv});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Only the first line of standard error is compared: the program's prefix, the CSV path, a
    // colon, then the CSV line number and the message, e.g. "3: transmit row 1: ...".
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "brevolt-image: " + csv + ":" + GetParam().first_line);
    // Whatever comes between, the last line must state that the project was not written to.
    EXPECT_TRUE(run.err.ends_with("brevolt-image: " + project + ": nothing was written\n")) << run.err;
    EXPECT_EQ(read_file(rpdos), before_r);
    EXPECT_EQ(read_file(tpdos), before_t);
}

// CSV lines count from 1 at the header. A COB-ID of 0 is refused in a transmit row, while the
// fixture's receive row 2 holds 0 and exports fine. A quoted line break is counted at the line
// where its record starts, and it is shown escaped as \n.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrevoltImageRefusedImport,
    testing::Values(
        RefusedImport{"TransmitCobId0", "Table,Row,COB-ID,Dimension,Mnemonic\r\nreceive,1,1,1,\r\ntransmit,1,0,1,\r\n",
                      "3: transmit row 1: COB-ID \"0\" is not between 0x001 and 0x7FF"},
        RefusedImport{"ALineBreakInAMnemonic", "Table,Row,COB-ID,Dimension,Mnemonic\r\nreceive,1,1,1,\"a\nb\"\r\n",
                      "2: receive row 1: Mnemonic \"a\\nb\" holds a line break, which no cell of the editors holds"},
        RefusedImport{"NoHeader", "receive,1,1,1,\r\n",
                      "1: the first line is no header: it must name the columns Table, Row, COB-ID, Dimension and "
                      "Mnemonic"},
        RefusedImport{"AnUnknownColumn", "Table,Row,COB-ID,Dimension,Mnemonic,Note\r\nreceive,1,1,1,,x\r\n",
                      "1: unknown column \"Note\": the columns are Table, Row, COB-ID, Dimension and Mnemonic, each "
                      "named once"}));

TEST_F(BrevoltImageTables, AnImportIntoAProjectThatIsALinkWritesNothing)
{
    const std::string csv = dir / "tables.csv";
    // An export first, so the project is known to be readable as given.
    ASSERT_EQ(brevolt_image({"export", project, "--tables", csv}).status, 0);
    const std::string linked = dir / "Linked";
    std::filesystem::create_directory_symlink(project, linked);
    // A header with no rows: if it were accepted, it would empty the tables, so an unchanged
    // RPDOs.xml shows nothing was written through the link.
    write_file(csv, "Table,Row,COB-ID,Dimension,Mnemonic\r\n");
    const std::string before_r = read_file(rpdos);
    const ProgramRun run = brevolt_image({"import", linked, csv});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(linked + ": is a link"), std::string::npos) << run.err;
    EXPECT_EQ(read_file(rpdos), before_r);
}

TEST_F(BrevoltImageTables, CanmatrixFindsEveryRowOfTheDbc)
{
    // Probes the module with a one-line import; a nonzero status means canmatrix is missing, not
    // that the export failed.
    if (ProgramUnderTest(System_Python, {"-c", "import canmatrix.formats"}).finish().status != 0)
        GTEST_SKIP() << "python3-canmatrix is not installed (scripts/setup-deps installs it)";
    const std::string dbc = dir / "tables.dbc";
    const ProgramRun run = brevolt_image({"export", project, "--dbc", dbc});
    ASSERT_EQ(run.status, 0) << run.err;
    // The script loads the DBC and prints the node names. For each frame it prints the id, the
    // extended flag, the name, the size, the transmitters, and its signals as name:size:receivers.
    const ProgramRun read = ProgramUnderTest(System_Python,
                                             {"-c",
                                              "import sys, canmatrix.formats\n"
                                              "db = canmatrix.formats.loadp_flat(sys.argv[1])\n"
                                              "print(' '.join(e.name for e in db.ecus))\n"
                                              "for f in db.frames:\n"
                                              "    print(f.arbitration_id.id, f.arbitration_id.extended, f.name,\n"
                                              "          f.size, ','.join(f.transmitters),\n"
                                              "          ' '.join(s.name + ':' + str(s.size) + ':' +\n"
                                              "                   ','.join(s.receivers) for s in f.signals))\n",
                                              dbc})
                                .finish();
    ASSERT_EQ(read.status, 0) << read.err;
    // The ids are the COB-IDs in decimal (0x181 = 385, $7FF = 2047, 0x1A3 = 419, 0x2A3 = 675).
    // Signal bits are the dimension times 8, e.g. 4 gives 32. Receive frames have the node as
    // receiver, transmit frames as transmitter. The names join direction, row and mnemonic:
    // "Speed, \"left\"" becomes Speed_left, and an empty mnemonic leaves just RPDO3.
    EXPECT_EQ(read.out,
              "KX73914\n"
              "385 False RPDO1_Speed_left 8  Data:64:KX73914\n"
              "0 False RPDO2_NMT 1  Data:8:KX73914\n"
              "385 False RPDO3 2  Data:16:KX73914\n"
              "2047 False RPDO4 4  Data:32:KX73914\n"
              "419 False TPDO1_Out_1 3 KX73914 Data:24:\n"
              "675 False TPDO2_Out_1 8 KX73914 Data:64:\n");
    // The DBC export gives the same shared-identifier warning as the import.
    EXPECT_EQ(run.err, Shared_Cob_Id);
}

TEST_F(BrevoltImageTables, ADbcOfARowTheEditorsRefuseWritesNeitherFile)
{
    // Replaces the transmit table with one row whose COB-ID 0 the editors refuse for a transmit
    // row.
    write_pdo_file(tpdos, PdoDirection::Transmit, std::vector<PdoEntry>{{"0", "1", ""}});
    const std::string csv = dir / "t.csv", dbc = dir / "t.dbc";
    // Both outputs in one run: the error comes from the DBC, yet the CSV must not be written
    // either.
    const ProgramRun run = brevolt_image({"export", project, "--tables", csv, "--dbc", dbc});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "brevolt-image: " + dbc
                  + ": a CAN database needs every row to pass the editors' checks, and transmit row 1: "
                    "COB-ID \"0\" is not between 0x001 and 0x7FF: nothing was exported\n");
    EXPECT_FALSE(file_exists(csv));
    EXPECT_FALSE(file_exists(dbc));
}

TEST_F(BrevoltImageTables, WrongArgumentsExit2)
{
    // Each list is an argument error: no output option, both outputs on standard output, one
    // option twice, a project that does not exist, and an import without a CSV.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"export", project},
                                               {"export", project, "--tables", "-", "--dbc", "-"},
                                               {"export", project, "--tables", "a", "--tables", "b"},
                                               {"export", dir / "missing", "--tables", "-"},
                                               {"import", project}}) {
        const ProgramRun run = brevolt_image(args);
        // args.back() names which list failed.
        EXPECT_EQ(run.status, 2) << args.back() << run.err;
        EXPECT_EQ(run.out, "") << args.back();
    }
}

} // namespace
