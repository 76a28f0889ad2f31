/*
 * Runs the brevolt-image program through brevolt_image with a list of arguments and checks its
 * exit status, standard output, standard error and the files it leaves behind. The tests cover
 * build, show, unpack, argument errors, refused project names and help. The fixture gives each
 * test a fresh temporary folder holding an empty project folder Line3, whose image path is
 * bin/bank.bin. As the tests expect, status 0 is success, 1 is a file or image that cannot be
 * used, and 2 is a usage error or a refused project name.
 */
#include "platform/message_text.h"
#include "platform/version.h"
#include "tests/brevolt_image/image_program.h"
#include "tests/support/blocking_guard.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <vector>

#include <sys/resource.h>

namespace {

// Each int is cut to one char, so an image can be spelled out byte by byte, zero bytes included.
std::string bytes_of(std::initializer_list<int> bytes)
{
    std::string s;
    for (int b : bytes)
        s.push_back(static_cast<char>(b));
    return s;
}

class BrevoltImage : public testing::Test {
protected:
    TempDir dir;
    // dir is declared first, so it exists when project and bank are built from it.
    std::string project = dir / "Line3";
    std::string bank = project + "/bin/bank.bin";

    // Only the project folder is made; bin is left absent so that tests can see whether build
    // creates it.
    void SetUp() override { std::filesystem::create_directory(project); }
    void put(const std::string& name, const std::string& content) { write_file(project + "/" + name, content); }
};

TEST_F(BrevoltImage, BuildWritesTheSameImageAsTheToolAndCreatesBin)
{
    put("RPDOs.xml", "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"Speed\"/></RPDO>");
    put("TPDOs.xml", "<TPDO><row COB-ID=\"$201\" Dimension=\"2\" Mnemonic=\"\"/></TPDO>");
    put("ParGen.xml", "<Par_Gen><CANopen_SDO_TO>50000</CANopen_SDO_TO><Serial_Par>1</Serial_Par></Par_Gen>");

    const ProgramRun run = brevolt_image({"build", project});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, bank + ": 30 bytes\n");
    EXPECT_EQ(run.err, "");
    // The first twelve bytes are three 4-byte offsets: 12, 15 and 18. Show prints them as
    // RPDO_Offset, TPDO_Offset and Param_Offset, so each PDO entry takes three bytes and the
    // parameters fill bytes 18 to 30.
    EXPECT_EQ(read_file(bank),
              bytes_of({12,   0,    0,    0,    15,   0,    0,    0,    18,   0,    0,    0,    0x81, 0x01, 0x08,
                        0x01, 0x02, 0x02, 0x0A, 0x07, 0x00, 0x00, 0x00, 0x50, 0xC3, 0x00, 0x07, 0x01, 0x01, 0x01}));
}

TEST_F(BrevoltImage, BuildOfAProjectWithoutFilesGivesTheBareHeader)
{
    // A trailing separator on the project path still gives the image path without a doubled slash.
    const ProgramRun run = brevolt_image({"build", project + "/"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, bank + ": 12 bytes\n");
    // With no project files, all three offsets are 12: both tables are empty and there are no
    // parameter bytes.
    EXPECT_EQ(read_file(bank), bytes_of({12, 0, 0, 0, 12, 0, 0, 0, 12, 0, 0, 0}));
}

struct BuildErrorCase {
    const char* name;
    // PrintTo lets gtest print a case by its name rather than as raw bytes.
    friend void PrintTo(const BuildErrorCase& c, std::ostream* os) { *os << c.name; }
    std::string file;
    std::string content;
};

class BuildErrors : public BrevoltImage, public testing::WithParamInterface<BuildErrorCase> {};

TEST_P(BuildErrors, NameTheFileOnStandardErrorAndWriteNothing)
{
    std::filesystem::create_directory(project + "/bin");
    // A previous image is put in place so the test can check that a failed build leaves it
    // untouched.
    write_file(bank, "previous");
    put(GetParam().file, GetParam().content);

    const ProgramRun run = brevolt_image({"build", project});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Only the presence of the failing file's full path is checked, since the reason after it
    // varies from case to case.
    EXPECT_NE(run.err.find(project + "/" + GetParam().file), std::string::npos) << run.err;
    EXPECT_EQ(read_file(bank), "previous");
}

// The cases are an unterminated root element, a row without a Dimension attribute, and a hex
// COB-ID holding a non-hex digit.
INSTANTIATE_TEST_SUITE_P(
    Files, BuildErrors,
    testing::Values(BuildErrorCase{"UnreadableXml", "ParGen.xml", "<Par_Gen>"},
                    BuildErrorCase{"MissingAttribute", "RPDOs.xml", "<RPDO><row COB-ID=\"1\"/></RPDO>"},
                    BuildErrorCase{"InvalidNumber", "TPDOs.xml",
                                   "<TPDO><row COB-ID=\"0x1G\" Dimension=\"1\"/></TPDO>"}),
    [](const testing::TestParamInfo<BuildErrorCase>& info) { return std::string(info.param.name); });

TEST_F(BrevoltImage, BuildErrorLeavesNoBinFolderBehind)
{
    put("RPDOs.xml", "<RPDO><row Dimension=\"1\"/></RPDO>");
    const ProgramRun run = brevolt_image({"build", project});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "brevolt-image: " + project + "/RPDOs.xml: entry 1 has no COB-ID attribute\n");
    // bin did not exist before the run, so its absence shows that build checks the files before it
    // makes the image folder.
    EXPECT_FALSE(std::filesystem::exists(project + "/bin"));
}

TEST_F(BrevoltImage, UnwritableImageIsAnError)
{
    std::filesystem::create_directory(project + "/bin");
    // A folder stands at the image's path, so writing bank.bin fails.
    std::filesystem::create_directory(bank); // a folder where the image should go
    const ProgramRun run = brevolt_image({"build", project});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "brevolt-image: Error! Cannot write file " + bank + "\n");
}

TEST_F(BrevoltImage, MissingProjectFolderIsAnError)
{
    const ProgramRun run = brevolt_image({"build", dir / "nothing"});
    EXPECT_EQ(run.status, 1);
    // The reason is the one project_write_problem gives for a missing folder, after the path and
    // ": ".
    EXPECT_EQ(run.err, "brevolt-image: " + dir / "nothing" + ": no such project folder\n");
}

TEST_F(BrevoltImage, ShowPrintsEntriesAndParametersInWords)
{
    put("RPDOs.xml",
        "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"\"/><row COB-ID=\"2047\" Dimension=\"1\" "
        "Mnemonic=\"\"/></RPDO>");
    put("TPDOs.xml", "<TPDO><row COB-ID=\"1\" Dimension=\"2\" Mnemonic=\"\"/></TPDO>");
    put("ParGen.xml",
        "<Par_Gen><CANopen_ID>0x7F</CANopen_ID><CANopen_Baud>3</CANopen_Baud>"
        "<CANopen_Set_Ope>1</CANopen_Set_Ope><CANopen_Delay>5</CANopen_Delay>"
        "<Serial_Serial>1</Serial_Serial><Serial_Baud>4</Serial_Baud><Serial_Par>2</Serial_Par></Par_Gen>");
    // The image has to be built first, since show reads bank.bin.
    ASSERT_EQ(brevolt_image({"build", project}).status, 0);

    const ProgramRun run = brevolt_image({"show", bank});
    EXPECT_EQ(run.status, 0) << run.err;
    // 33 bytes is the 12-byte header, three 3-byte entries (12 to 21) and 12 parameter bytes. 2047
    // is shown as 0x7FF, and 0x7F as 127. SDO Timeout shows 10000 although ParGen.xml gives none.
    EXPECT_EQ(run.out,
              bank
                  + ": 33 bytes\n"
                    "RPDO_Offset: 12\n"
                    "TPDO_Offset: 18\n"
                    "Param_Offset: 21\n"
                    "Receive PDOs: 2\n"
                    "  1: COB-ID 0x181, Dimension 8\n"
                    "  2: COB-ID 0x7FF, Dimension 1\n"
                    "Transmit PDOs: 1\n"
                    "  1: COB-ID 0x001, Dimension 2\n"
                    "Parameters:\n"
                    "  ID Device: 127\n"
                    "  CAN bit rate: 125K\n"
                    "  Set Operational State at Start-Up: yes\n"
                    "  Network State at Start-Up: no\n"
                    "  Delay: 5 s\n"
                    "  SDO Timeout: 10000 (1/10 ms)\n"
                    "  Serial: RS485\n"
                    "  Serial bit rate: 19200\n"
                    "  Parity: ODD\n"
                    "  Receive PDO count: 2\n"
                    "  Transmit PDO count: 1\n");
}

// Two PDOs on one CAN identifier build an image the device cannot use as meant; it is no error
// (the editors let the user keep it), but build and show say so on standard error.
TEST_F(BrevoltImage, BuildAndShowWarnOfACobIdThatTwoPdosShare)
{
    // 385 and 0x181 are the same number, and so are 0x300 and $300. The duplicate check compares
    // values, not the way they were written.
    put("RPDOs.xml",
        "<RPDO><row COB-ID=\"385\" Dimension=\"8\" Mnemonic=\"\"/><row COB-ID=\"0x300\" Dimension=\"8\" Mnemonic=\"\"/>"
        "<row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"\"/></RPDO>");
    put("TPDOs.xml", "<TPDO><row COB-ID=\"$300\" Dimension=\"1\"/></TPDO>");

    const ProgramRun build = brevolt_image({"build", project});
    EXPECT_EQ(build.status, 0);
    // 24 bytes is the header plus four 3-byte entries. The duplicates are warnings only, so status
    // stays 0 and the image is written.
    EXPECT_EQ(build.out, bank + ": 24 bytes\n");
    EXPECT_EQ(build.err,
              "brevolt-image: warning: COB-ID 0x181 is used twice: receive rows 1 and 3 (written 385 and "
              "0x181)\n"
              "brevolt-image: warning: COB-ID 0x300 is used twice: receive row 2 and transmit row 1 "
              "(written 0x300 and $300)\n");

    // The image holds numbers only: the rows are named, not how they were written.
    const ProgramRun show = brevolt_image({"show", bank});
    EXPECT_EQ(show.status, 0);
    EXPECT_NE(show.out.find("Receive PDOs: 3\n  1: COB-ID 0x181, Dimension 8\n"), std::string::npos) << show.out;
    // show reads numbers from the image, so its warnings name the rows but cannot say how they
    // were written.
    EXPECT_EQ(show.err,
              "brevolt-image: warning: COB-ID 0x181 is used twice: receive rows 1 and 3\n"
              "brevolt-image: warning: COB-ID 0x300 is used twice: receive row 2 and transmit row 1\n");
}

// A file that starts with a declaration is read as the tool reads it (nothing of it), as stored
// files rely on; build says so and still writes the image of what it read.
TEST_F(BrevoltImage, BuildWarnsOfAFileItReadsNothingOf)
{
    // The declaration makes build take RPDOs.xml as an empty table, though the file holds a row.
    put("RPDOs.xml", "<?xml version=\"1.0\"?><RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"\"/></RPDO>");
    const ProgramRun build = brevolt_image({"build", project});
    EXPECT_EQ(build.status, 0);
    EXPECT_EQ(build.err,
              "brevolt-image: warning: " + project
                  + "/RPDOs.xml: an XML declaration stands before its root element <RPDO>, and the tool reads a "
                    "file from its first node: its table is taken as empty\n");
    const ProgramRun show = brevolt_image({"show", bank});
    // The image built from that file holds no receive entries.
    EXPECT_NE(show.out.find("Receive PDOs: 0\n"), std::string::npos) << show.out;
}

// A value the editors refuse is stored cut to its field: build says which, and refuses, writing
// nothing, an image larger than the converter's configuration section.
TEST_F(BrevoltImage, BuildWarnsOfCutValuesAndRefusesAnImageNoConverterHolds)
{
    // Both values are out of range and are stored cut to fit: Dimension 300 becomes 300 − 256 =
    // 44, and COB-ID 0x10181 becomes 0x181. Build warns and still succeeds.
    put("RPDOs.xml", "<RPDO><row COB-ID=\"0x10181\" Dimension=\"300\" Mnemonic=\"\"/></RPDO>");
    const ProgramRun cut = brevolt_image({"build", project});
    EXPECT_EQ(cut.status, 0);
    EXPECT_EQ(cut.err,
              "brevolt-image: warning: " + project
                  + "/RPDOs.xml:1: receive row 1: COB-ID \"0x10181\" is not between "
                    "0x000 and 0x7FF: the image stores 0x181\n"
                    "brevolt-image: warning: "
                  + project
                  + "/RPDOs.xml:1: receive row 1: Dimension \"300\" is not "
                    "between 1 and 8: the image stores 44\n");

    // The image is removed so that the refused build below can be shown to write nothing.
    std::filesystem::remove(bank);
    std::string rows;
    // 6000 rows of 3 bytes plus the 12-byte header make 18012 bytes, more than the 16384 the
    // configuration section holds.
    for (int i = 0; i < 6000; ++i)
        rows += "<row COB-ID=\"1\" Dimension=\"8\" Mnemonic=\"\"/>";
    put("RPDOs.xml", "<RPDO>" + rows + "</RPDO>");
    const ProgramRun large = brevolt_image({"build", project});
    EXPECT_EQ(large.status, 1);
    EXPECT_EQ(large.err,
              "brevolt-image: " + project
                  + ": the image would take 18012 bytes, more than the 16384 bytes of the "
                    "converter's configuration section: no converter can hold it\n");
    EXPECT_FALSE(std::filesystem::exists(bank));
}

TEST_F(BrevoltImage, ShowNamesValuesOutsideTheListsAndAnImageWithoutParameters)
{
    // The header is bare, and twelve parameter bytes follow. Show prints each value outside its
    // list as its number with a note, and does not fail.
    write_file(dir / "odd.bin", bytes_of({12, 0, 0, 0, 12, 0, 0, 0, 12, 0, 0, 0, 1, 9, 2, 0, 0, 0, 0, 2, 8, 3, 0, 0}));
    const ProgramRun odd = brevolt_image({"show", dir / "odd.bin"});
    EXPECT_EQ(odd.status, 0) << odd.err;
    EXPECT_NE(odd.out.find("  CAN bit rate: 9 (not in the list)\n"), std::string::npos) << odd.out;
    EXPECT_NE(odd.out.find("  Set Operational State at Start-Up: 2 (neither 0 nor 1)\n"), std::string::npos);
    EXPECT_NE(odd.out.find("  Serial: 2 (not in the list)\n"), std::string::npos);
    EXPECT_NE(odd.out.find("  Parity: 3 (not in the list)\n"), std::string::npos);

    // An image that ends right after its header has no parameters, and show says so.
    write_file(dir / "bare.bin", bytes_of({12, 0, 0, 0, 12, 0, 0, 0, 12, 0, 0, 0}));
    const ProgramRun bare = brevolt_image({"show", dir / "bare.bin"});
    EXPECT_EQ(bare.status, 0);
    EXPECT_NE(bare.out.find("Parameters: none (the project had no ParGen.xml)\n"), std::string::npos) << bare.out;
}

TEST_F(BrevoltImage, ShowReportsADamagedOrUnreadableFile)
{
    // The offsets promise entries up to byte 18, but the file ends after 14 bytes, so the image is
    // reported as damaged.
    write_file(dir / "cut.bin", bytes_of({12, 0, 0, 0, 15, 0, 0, 0, 18, 0, 0, 0, 0x81, 0x01}));
    const ProgramRun cut = brevolt_image({"show", dir / "cut.bin"});
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.out, "");
    EXPECT_EQ(cut.err.rfind("brevolt-image: " + dir / "cut.bin" + ": damaged image: ", 0), 0u) << cut.err;

    // unpack reads the image with the same checks, gives the same message, and does not create the
    // target folder.
    const ProgramRun cut_unpack = brevolt_image({"unpack", dir / "cut.bin", dir / "Cut"});
    EXPECT_EQ(cut_unpack.status, 1);
    EXPECT_EQ(cut_unpack.out, "");
    EXPECT_EQ(cut_unpack.err, cut.err);
    EXPECT_FALSE(std::filesystem::exists(dir / "Cut"));

    const ProgramRun missing = brevolt_image({"show", dir / "none.bin"});
    EXPECT_EQ(missing.status, 1);
    // A missing file is reported by the read, with status 1.
    EXPECT_EQ(missing.err, "brevolt-image: " + dir / "none.bin" + ": cannot read the file: no such file\n");
}

struct ShowFileCase {
    const char* name;
    friend void PrintTo(const ShowFileCase& c, std::ostream* os) { *os << c.name; }
    // The function makes the path inside the test's own temporary folder, or returns a fixed
    // system path.
    std::string (*make)(const TempDir& dir); // the path to show
    std::string message; // after "brevolt-image: PATH: "
};

class ShowFiles : public testing::TestWithParam<ShowFileCase> {};

// Whatever is named, show answers at once with status 1 and a line saying why: it never waits
// on a FIFO, never reads without end, never aborts.
// unpack reads its image with the same checks, and writes no project then.
TEST_P(ShowFiles, RefusesWhatIsNotAnImageWithStatus1)
{
    // ShowFiles does not use the fixture, so it makes its own temporary folder.
    TempDir dir;
    const std::string path = GetParam().make(dir);
    // show and unpack are both run against the same path and must refuse it the same way.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"show", path}, std::vector<std::string>{"unpack", path, dir / "Project"}}) {
        ProgramRun run;
        // A FIFO with no writer would block a plain open; the run is made through
        // returns_without_blocking_on, which must return true.
        EXPECT_TRUE(returns_without_blocking_on(path, [&] { run = brevolt_image(args); }));
        EXPECT_EQ(run.status, 1) << args[0] << ": " << run.err;
        EXPECT_EQ(run.out, "") << args[0];
        EXPECT_EQ(run.err, "brevolt-image: " + path + ": " + GetParam().message + "\n") << args[0];
        // The refusal comes before anything is written, so unpack's target folder never appears.
        EXPECT_FALSE(std::filesystem::exists(dir / "Project")) << args[0];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ShowFiles,
    testing::Values(ShowFileCase{"Fifo",
                                 [](const TempDir& d) {
                                     make_fifo(d / "p");
                                     return d / "p";
                                 },
                                 "cannot read the file: not a regular file but a FIFO"},
                    ShowFileCase{"EndlessDevice", [](const TempDir&) { return std::string("/dev/zero"); },
                                 "cannot read the file: not a regular file but a device"},
                    ShowFileCase{"ReadError", [](const TempDir&) { return std::string("/proc/self/mem"); },
                                 "cannot read the file: Input/output error"},
                    ShowFileCase{"HugeSparseFile",
                                 [](const TempDir& d) {
                                     write_file(d / "big.bin", "");
                                     // 3 << 30 bytes is 3 GiB, a sparse file that takes no disk
                                     // space. It is refused for its size (more than 16777216
                                     // bytes) without being read.
                                     std::filesystem::resize_file(d / "big.bin", std::uintmax_t{3} << 30);
                                     return d / "big.bin";
                                 },
                                 "not an image: larger than 16777216 bytes, more than any project gives"},
                    ShowFileCase{"DanglingLink",
                                 [](const TempDir& d) {
                                     // The link leads to the relative name "gone", which does not
                                     // exist in the folder.
                                     std::filesystem::create_symlink("gone", d / "l");
                                     return d / "l";
                                 },
                                 "cannot read the file: a link that leads nowhere"}),
    [](const testing::TestParamInfo<ShowFileCase>& info) { return std::string(info.param.name); });

struct UnusableProjectFile {
    const char* name;
    friend void PrintTo(const UnusableProjectFile& c, std::ostream* os) { *os << c.name; }
    std::string file;
    void (*make)(const std::string& path);
};

class BuildUnusableFiles : public BrevoltImage, public testing::WithParamInterface<UnusableProjectFile> {};

// A project file that is there but cannot be read stops the build; only an absent one counts
// as an empty table. The image written before stays.
TEST_P(BuildUnusableFiles, StopTheBuildNamingTheFile)
{
    std::filesystem::create_directory(project + "/bin");
    write_file(bank, "previous");
    // TPDOs.xml is valid, so only the unusable file can stop the build.
    put("TPDOs.xml", "<TPDO><row COB-ID=\"1\" Dimension=\"1\"/></TPDO>");
    const std::string path = project + "/" + GetParam().file;
    GetParam().make(path);

    ProgramRun run;
    EXPECT_TRUE(returns_without_blocking_on(path, [&] { run = brevolt_image({"build", project}); }));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    // Only the prefix is checked, since the system's reason after it differs between a FIFO, a
    // dangling link and a loop.
    EXPECT_EQ(run.err.rfind("brevolt-image: " + path + ": the file cannot be read: ", 0), 0u) << run.err;
    EXPECT_EQ(read_file(bank), "previous");
}

INSTANTIATE_TEST_SUITE_P(
    Files, BuildUnusableFiles,
    testing::Values(UnusableProjectFile{"FifoReceive", "RPDOs.xml", [](const std::string& p) { make_fifo(p); }},
                    UnusableProjectFile{"FifoParameters", "ParGen.xml", [](const std::string& p) { make_fifo(p); }},
                    UnusableProjectFile{
                        "DanglingLink", "RPDOs.xml",
                        [](const std::string& p) { std::filesystem::create_symlink("elsewhere/RPDOs.xml", p); }},
                    UnusableProjectFile{"LinkLoop", "RPDOs.xml",
                                        [](const std::string& p) { std::filesystem::create_symlink(p, p); }}),
    [](const testing::TestParamInfo<UnusableProjectFile>& info) { return std::string(info.param.name); });

TEST_F(BrevoltImage, AHostileValueReachesTheTerminalCutAndEscaped)
{
    // The COB-ID holds terminal escape sequences followed by 50 MiB of digits. The message must
    // stay under 300 bytes, hold no raw ESC character, and show the escapes as \x1B and \x07.
    put("RPDOs.xml",
        "<RPDO><row COB-ID=\"\x1b]0;owned\x07\x1b[2J" + std::string(50u << 20, '1') + "\" Dimension=\"1\"/></RPDO>");
    const ProgramRun run = brevolt_image({"build", project});
    EXPECT_EQ(run.status, 1);
    EXPECT_LT(run.err.size(), 300u);
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(": entry 1: \"\\x1B]0;owned\\x07\\x1B[2J1"), std::string::npos) << run.err;
}

struct UsageCase {
    const char* name;
    friend void PrintTo(const UsageCase& c, std::ostream* os) { *os << c.name; }
    std::vector<std::string> args;
};

class WrongArguments : public testing::TestWithParam<UsageCase> {};

TEST_P(WrongArguments, GiveTheUsageAndStatus2)
{
    const ProgramRun run = brevolt_image(GetParam().args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // Every wrong argument list prints the usage on standard error and exits with status 2.
    EXPECT_NE(run.err.find("Usage: brevolt-image build PROJECT_DIR [--strict]\n"), std::string::npos) << run.err;
}

// In OptionAfterDoubleDashIsAnOperand, "--help" after "--" counts as a second folder for build, so
// the run fails as one operand too many.
INSTANTIATE_TEST_SUITE_P(
    Arguments, WrongArguments,
    testing::Values(UsageCase{"None", {}}, UsageCase{"UnknownCommand", {"make", "x"}},
                    UsageCase{"BuildWithoutFolder", {"build"}}, UsageCase{"BuildWithTwoFolders", {"build", "a", "b"}},
                    UsageCase{"ShowWithoutFile", {"show"}}, UsageCase{"UnknownOption", {"show", "--verbose"}},
                    UsageCase{"HelpWithMore", {"--help", "build"}},
                    UsageCase{"UnpackWithoutFolder", {"unpack", "bank.bin"}},
                    UsageCase{"UnpackUnknownOption", {"unpack", "a", "b", "--overwrite"}},
                    UsageCase{"UnknownOptionWithoutCommand", {"--verbose"}},
                    UsageCase{"ForceTwice", {"unpack", "a", "b", "--force", "--force"}},
                    UsageCase{"ForceWithAValue", {"unpack", "--force=1", "a", "b"}},
                    UsageCase{"ForceForAnotherCommand", {"show", "a", "--force"}},
                    UsageCase{"HelpTwice", {"--help", "-h"}}, UsageCase{"VersionWithMore", {"--version", "show", "a"}},
                    UsageCase{"OptionAfterDoubleDashIsAnOperand", {"build", "--", "a", "--help"}}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// A project unpacked from an image builds the same image again, and the tool can open it.
TEST_F(BrevoltImage, UnpackGivesAProjectThatBuildsTheSameImage)
{
    put("RPDOs.xml",
        "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"Speed\"/>"
        "<row COB-ID=\"386\" Dimension=\"1\" Mnemonic=\"\"/></RPDO>");
    put("TPDOs.xml", "<TPDO><row COB-ID=\"$201\" Dimension=\"2\" Mnemonic=\"Out\"/></TPDO>");
    put("ParGen.xml",
        "<Par_Gen><CANopen_ID>33</CANopen_ID><CANopen_Set_Ope>1</CANopen_Set_Ope>"
        "<CANopen_SDO_TO>50000</CANopen_SDO_TO><Serial_Par>2</Serial_Par></Par_Gen>");
    ASSERT_EQ(brevolt_image({"build", project}).status, 0);

    // The target name holds a blank and a non-ASCII letter, so unpack must take such a name whole.
    const std::string copy = dir / "Unpacked project ü";
    const ProgramRun run = brevolt_image({"unpack", bank, copy});
    EXPECT_EQ(run.status, 0) << run.err;
    // Notes go to standard error, as warnings do: standard output is what was written.
    EXPECT_EQ(run.err, "brevolt-image: note: the image holds no mnemonics: the rows have empty ones\n");
    EXPECT_EQ(run.out.find("note"), std::string::npos) << run.out;
    EXPECT_EQ(read_file(copy + "/RPDOs.xml"),
              "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"\"/><row COB-ID=\"0x182\" Dimension=\"1\" "
              "Mnemonic=\"\"/></RPDO>");
    // unpack also writes the image itself, byte for byte the same as the original.
    EXPECT_EQ(read_file(copy + "/bin/bank.bin"), read_file(bank));

    // The copied image is removed, so the build below has to make it again from the unpacked XML
    // files.
    std::filesystem::remove(copy + "/bin/bank.bin");
    const ProgramRun rebuilt = brevolt_image({"build", copy});
    EXPECT_EQ(rebuilt.status, 0) << rebuilt.err;
    EXPECT_EQ(read_file(copy + "/bin/bank.bin"), read_file(bank));
}

TEST_F(BrevoltImage, UnpackIntoAnExistingFolderOnlyWithForce)
{
    // Build first so that bank.bin exists; the project folder is then the target that already
    // exists.
    ASSERT_EQ(brevolt_image({"build", project}).status, 0);
    put("RPDOs.xml", "<RPDO><row COB-ID=\"1\" Dimension=\"1\" Mnemonic=\"kept\"/></RPDO>");

    const ProgramRun refused = brevolt_image({"unpack", bank, project});
    // Without --force, unpack refuses the existing folder with status 2 and leaves its files as
    // they were.
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find(project + ": already exists (--force writes into it)"), std::string::npos)
        << refused.err;
    EXPECT_NE(read_file(project + "/RPDOs.xml").find("kept"), std::string::npos);

    const ProgramRun forced = brevolt_image({"unpack", bank, project, "--force"});
    EXPECT_EQ(forced.status, 0) << forced.err;
    // With --force, RPDOs.xml is overwritten with the image's table, which is empty.
    EXPECT_EQ(read_file(project + "/RPDOs.xml"), "<RPDO/>");
}

// A path reaches the terminal shown, never obeyed.
TEST_F(BrevoltImage, APathIsShownNeverObeyed)
{
    const std::string odd = dir / "Line\x1b[31m3";
    std::filesystem::create_directory(odd);
    const ProgramRun run = brevolt_image({"build", odd});
    EXPECT_EQ(run.status, 0) << run.err;
    // The escape in the folder name is printed as \x1B on standard output, so the terminal never
    // receives it.
    EXPECT_EQ(run.out, dir.path() + "/Line\\x1B[31m3/bin/bank.bin: 12 bytes\n");
}

// A name of all 255 bytes a name may have is a project like any other; a longer one is said to
// be too long, not to exist.
TEST_F(BrevoltImage, UnpackTakesTheLongestNameAndSaysWhenOneIsTooLong)
{
    ASSERT_EQ(brevolt_image({"build", project}).status, 0);
    // 255 bytes is Project_Name_Max_Bytes, the longest name allowed, and unpack takes it.
    const ProgramRun longest = brevolt_image({"unpack", bank, dir / std::string(255, 'L')});
    EXPECT_EQ(longest.status, 0) << longest.err;
    EXPECT_TRUE(std::filesystem::exists(dir / (std::string(255, 'L') + "/bin/bank.bin")));

    const std::string too_long = dir / std::string(256, 'L');
    const ProgramRun refused = brevolt_image({"unpack", bank, too_long});
    EXPECT_EQ(refused.status, 2);
    // A 256-byte name is refused as too long, with the length given, rather than reported as
    // missing.
    EXPECT_NE(refused.err.find(too_long
                               + ": not a project name the tool accepts: a project name is at most 255 bytes long, "
                                 "as a folder's name is (this one has 256)"),
              std::string::npos)
        << refused.err;
}

// An unpack cut short by a full disk (here the file size limit, which the program inherits, with
// SIGXFSZ at its default action, as a shell's `ulimit -f` leaves it) leaves no project folder,
// not even a hidden one.
TEST_F(BrevoltImage, UnpackThatCannotWriteLeavesNothing)
{
    // Both offsets after the first are 0x2334 = 9012 = 12 + 3000 × 3, so the file holds 3000
    // receive entries, no transmit entries and no parameters.
    std::string image = bytes_of({12, 0, 0, 0, 0x34, 0x23, 0, 0, 0x34, 0x23, 0, 0}); // 3000 receive entries
    for (int i = 0; i < 3000; ++i)
        image += bytes_of({0x81, 0x01, 8});
    write_file(dir / "big.bin", image); // about 140 kB of RPDOs.xml

    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // 16384 bytes is far below the roughly 140 kB that RPDOs.xml needs, so the write fails
    // partway.
    const rlimit small{16384, old.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto old_handler = std::signal(SIGXFSZ, SIG_DFL);
    const ProgramRun run = brevolt_image({"unpack", dir / "big.bin", dir / "New"});
    // The old signal disposition and file size limit are restored right after the run, so later
    // tests in this process are not limited.
    std::signal(SIGXFSZ, old_handler);
    ::setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    // Only the two entries that stood there before remain: no New folder and no hidden leftover.
    EXPECT_EQ(names, (std::vector<std::string>{"Line3", "big.bin"}));
}

struct UsageMessageCase {
    const char* name;
    friend void PrintTo(const UsageMessageCase& c, std::ostream* os) { *os << c.name; }
    std::vector<std::string> args;
    std::string message; // the first line on standard error
};

class UsageMessages : public testing::TestWithParam<UsageMessageCase> {};

TEST_P(UsageMessages, SayWhatIsWrong)
{
    const ProgramRun run = brevolt_image(GetParam().args);
    EXPECT_EQ(run.status, 2);
    // Only the first line of standard error is compared; the usage that follows is not.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "brevolt-image: " + GetParam().message) << run.err;
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageMessages,
    testing::Values(UsageMessageCase{"NoCommand", {}, "a command is needed"},
                    UsageMessageCase{"UnknownCommand", {"make", "x"}, "unknown command 'make'"},
                    // Windows's way of asking for help is no option on Linux.
                    UsageMessageCase{"WindowsHelpQuestion", {"/?"}, "unknown command '/?'"},
                    UsageMessageCase{"UnknownOption", {"show", "--verbose"}, "unknown option '--verbose'"},
                    UsageMessageCase{"MissingOperand", {"unpack", "bank.bin"}, "PROJECT_DIR is required"},
                    UsageMessageCase{"OperandTooMany", {"build", "a", "b"}, "one operand too many: 'b'"},
                    UsageMessageCase{
                        "ForceTwice", {"unpack", "--force", "a", "b", "--force"}, "--force is given more than once"},
                    UsageMessageCase{"HelpWithMore", {"--help", "show", "x"}, "--help takes no arguments"}),
    [](const testing::TestParamInfo<UsageMessageCase>& info) { return std::string(info.param.name); });

struct RefusedName {
    const char* name;
    friend void PrintTo(const RefusedName& c, std::ostream* os) { *os << c.name; }
    std::string folder; // the last part of PROJECT_DIR
    std::string rule;
};

class UnpackNames : public BrevoltImage, public testing::WithParamInterface<RefusedName> {};

// A project the tool would refuse to name, or would hide, is not written.
TEST_P(UnpackNames, TheToolWouldRefuseAreRefused)
{
    ASSERT_EQ(brevolt_image({"build", project}).status, 0);
    // PROJECTS does not exist yet, so its absence afterwards shows that the refusal came before
    // anything was made.
    const std::string target = dir / "PROJECTS/" + GetParam().folder;
    const ProgramRun run = brevolt_image({"unpack", bank, target});
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    // The name as typed, a tab shown as \t.
    EXPECT_EQ(run.err.rfind("brevolt-image: " + printable_text(target)
                                + ": not a project name the tool accepts: " + GetParam().rule + "\n",
                            0),
              0u)
        << run.err;
    // Any refused name must leave no folder at all, not even the parent PROJECTS.
    EXPECT_FALSE(std::filesystem::exists(dir / "PROJECTS"));
}

// In the Dot case, "Line3/." ends in ".", which counts as a name starting with a dot. In the Quote
// case, '"' is refused because the updater's command line puts paths in double quotes.
INSTANTIATE_TEST_SUITE_P(
    Names, UnpackNames,
    testing::Values(
        RefusedName{"Hidden", ".Line3",
                    "a project name starting with a dot names a hidden folder, which the tool never lists"},
        RefusedName{"Dot", "Line3/.",
                    "a project name starting with a dot names a hidden folder, which the tool never lists"},
        RefusedName{"Quote", "Line \"3\"",
                    "a project name holds no '\"', which would end the quoted path on the updater's command line"},
        RefusedName{"Blank", " \t", "a project name of blanks only looks like no project at all"},
        RefusedName{"TrailingBlank", "Line3 ",
                    "a project name neither starts nor ends with a blank, which the list of projects would not show"}),
    [](const testing::TestParamInfo<RefusedName>& info) { return std::string(info.param.name); });

// Operands that look like options follow "--".
TEST_F(BrevoltImage, OperandsAfterDoubleDashAreTakenAsTheyAre)
{
    ASSERT_EQ(brevolt_image({"build", project}).status, 0);
    const std::filesystem::path before = std::filesystem::current_path();
    // The working folder is changed so that "-odd.bin" can be named without a leading path. It is
    // restored before the checks below.
    std::filesystem::current_path(dir.path());
    std::filesystem::copy_file(bank, "-odd.bin");

    // Without "--", "-odd.bin" is taken as an unknown option, so the run fails with status 2.
    const ProgramRun refused = brevolt_image({"show", "-odd.bin"});
    const ProgramRun shown = brevolt_image({"show", "--", "-odd.bin"});
    // --force is given before "--"; both names after it are operands, even though they start with
    // '-'.
    const ProgramRun unpacked = brevolt_image({"unpack", "--force", "--", "-odd.bin", "-Unpacked"});
    std::filesystem::current_path(before);

    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.out.rfind("-odd.bin: 12 bytes\n", 0), 0u) << shown.out;
    EXPECT_EQ(unpacked.status, 0) << unpacked.err;
    EXPECT_EQ(read_file(dir / "-Unpacked/bin/bank.bin"), read_file(bank));
}

TEST(BrevoltImageHelp, EachCommandExplainsItself)
{
    const ProgramRun version = brevolt_image({"--version"});
    EXPECT_EQ(version.status, 0);
    // --version prints the program name and brevolt_version on one line.
    EXPECT_EQ(version.out, std::string("brevolt-image ") + brevolt_version + "\n");

    const ProgramRun main_help = brevolt_image({"--help"});
    EXPECT_EQ(main_help.status, 0);
    EXPECT_EQ(main_help.out.rfind("Usage: brevolt-image build PROJECT_DIR [--strict]\n", 0), 0u) << main_help.out;

    // Each command's own help must begin with its usage line and the first words of its
    // description.
    const std::pair<const char*, const char*> commands[]{
        {"build", "Usage: brevolt-image build PROJECT_DIR [--strict]\n\nCompiles"},
        {"show", "Usage: brevolt-image show FILE\n\nPrints"},
        {"unpack", "Usage: brevolt-image unpack FILE PROJECT_DIR [--force]\n\nWrites"},
        {"check",
         "Usage: brevolt-image check PROJECT_DIR... [--json]\n"
         "  or:  brevolt-image check --network PROJECT_OR_IMAGE... [--json]\n\nRuns, without a window,"},
        {"diff", "Usage: brevolt-image diff A B [--json]\n\nSays what differs"},
        {"import-eds", "Usage: brevolt-image import-eds PROJECT_DIR FILE --node-id N\n\nReplaces the PDO tables"},
    };
    for (const auto& [command, start] : commands) {
        SCOPED_TRACE(command);
        const ProgramRun help = brevolt_image({command, "--help"});
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.out.rfind(start, 0), 0u) << help.out;
        // The main help must list every command on its own line, after two blanks and before a
        // blank.
        EXPECT_NE(main_help.out.find(std::string("\n  ") + command + " "), std::string::npos) << main_help.out;
    }
}

} // namespace
