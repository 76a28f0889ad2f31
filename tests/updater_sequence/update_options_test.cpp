/*
 * Checks read_update_options, which turns command-line arguments into an UpdateOptions: the port,
 * four keyword flags, the firmware file and the project folder. Each case gives the arguments and
 * the mode, flags and file names expected. A keyword counts only when it matches exactly apart
 * from letter case, and an empty argument does not count, so later arguments move up one place.
 * The project file is the folder with bank.bin added as plain text. Read-backs asked without their
 * writes give Mode::Refused with every flag cleared.
 */
#include "platform/command_line.h"
#include "updater/sequence/update_options.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Mode = UpdateOptions::Mode;

// One row: the arguments, then the mode, the four flags and the two file names that
// read_update_options should give for them.
struct Case {
    const char* name;
    std::vector<std::string> args;
    Mode mode;
    bool PFirm, PRFirm, PProj, PRProj;
    std::string Firm_File, Proj_File;
    // Lets gtest print a failing parameter by its name instead of dumping its bytes.
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class Options : public ::testing::TestWithParam<Case> {};

TEST_P(Options, ReadTheSevenArguments)
{
    const Case& c = GetParam();
    const UpdateOptions o = read_update_options(c.args);
    EXPECT_EQ(o.mode, c.mode);
    EXPECT_EQ(o.PFirm, c.PFirm);
    EXPECT_EQ(o.PRFirm, c.PRFirm);
    EXPECT_EQ(o.PProj, c.PProj);
    EXPECT_EQ(o.PRProj, c.PRProj);
    // Firm_File is the sixth argument as given; Proj_File is the seventh with bank.bin appended.
    EXPECT_EQ(o.Firm_File, c.Firm_File);
    EXPECT_EQ(o.Proj_File, c.Proj_File);
    // No argument sets these two: every case expects Par_Gen on and List_PGN off.
    EXPECT_TRUE(o.Par_Gen);
    EXPECT_FALSE(o.List_PGN);
}

// Arguments are read by position: first the port, then the FW, FR, PW and PR places, where
// anything but the keyword means no, then the firmware file and the project folder. No arguments
// give Manual and any arguments give Automatic, even two of seven, with the missing ones left
// empty. A trailing blank spoils "FW ". Folder "b" gives "bbank.bin" because bank.bin is appended
// without a separator. In the Refused case the flags are cleared but Firm_File still holds "a".
INSTANTIATE_TEST_SUITE_P(Cases, Options,
                         ::testing::Values(Case{.name = "no_arguments",
                                                .args = {},
                                                .mode = Mode::Manual,
                                                .PFirm = false,
                                                .PRFirm = false,
                                                .PProj = false,
                                                .PRProj = false,
                                                .Firm_File = "",
                                                .Proj_File = "bank.bin"},
                                           Case{.name = "everything",
                                                .args = {"/dev/ttyS3", "FW", "FR", "PW", "PR", "/a/MASTER/sim73914.sim",
                                                         "/a/PROJECTS/P/bin/"},
                                                .mode = Mode::Automatic,
                                                .PFirm = true,
                                                .PRFirm = true,
                                                .PProj = true,
                                                .PRProj = true,
                                                .Firm_File = "/a/MASTER/sim73914.sim",
                                                .Proj_File = "/a/PROJECTS/P/bin/bank.bin"},
                                           Case{.name = "read_backs_without_writes_are_cleared",
                                                .args = {"/dev/ttyS3", "NO", "FR", "NO", "PR", "a", "b"},
                                                .mode = Mode::Refused,
                                                .PFirm = false,
                                                .PRFirm = false,
                                                .PProj = false,
                                                .PRProj = false,
                                                .Firm_File = "a",
                                                .Proj_File = "bbank.bin"},
                                           Case{.name = "lower_case_keywords",
                                                .args = {"/dev/ttyS3", "fw", "no", "no", "no", "f", "p/"},
                                                .mode = Mode::Automatic,
                                                .PFirm = true,
                                                .PRFirm = false,
                                                .PProj = false,
                                                .PRProj = false,
                                                .Firm_File = "f",
                                                .Proj_File = "p/bank.bin"},
                                           Case{.name = "mixed_case_keywords",
                                                .args = {"/dev/ttyS3", "Fw", "fR", "pW", "Pr", "f", "p/"},
                                                .mode = Mode::Automatic,
                                                .PFirm = true,
                                                .PRFirm = true,
                                                .PProj = true,
                                                .PRProj = true,
                                                .Firm_File = "f",
                                                .Proj_File = "p/bank.bin"},
                                           Case{.name = "keyword_with_a_blank_does_not_count",
                                                .args = {"/dev/ttyS3", "FW ", "NO", "PW", "NO", "f", "p/"},
                                                .mode = Mode::Automatic,
                                                .PFirm = false,
                                                .PRFirm = false,
                                                .PProj = true,
                                                .PRProj = false,
                                                .Firm_File = "f",
                                                .Proj_File = "p/bank.bin"},
                                           Case{.name = "folder_without_trailing_separator",
                                                .args = {"/dev/ttyS3", "NO", "NO", "PW", "NO", "f", "/a/P/bin"},
                                                .mode = Mode::Automatic,
                                                .PFirm = false,
                                                .PRFirm = false,
                                                .PProj = true,
                                                .PRProj = false,
                                                .Firm_File = "f",
                                                .Proj_File = "/a/P/binbank.bin"},
                                           Case{.name = "fewer_than_seven",
                                                .args = {"/dev/ttyS3", "FW"},
                                                .mode = Mode::Automatic,
                                                .PFirm = true,
                                                .PRFirm = false,
                                                .PProj = false,
                                                .PRProj = false,
                                                .Firm_File = "",
                                                .Proj_File = "bank.bin"},
                                           Case{.name = "empty_argument_does_not_count",
                                                .args = {"/dev/ttyS3", "NO", "NO", "PW", "NO", "", "/a/P/bin/"},
                                                .mode = Mode::Automatic,
                                                .PFirm = false,
                                                .PRFirm = false,
                                                .PProj = true,
                                                .PRProj = false,
                                                .Firm_File = "/a/P/bin/",
                                                .Proj_File = "bank.bin"}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The quoted empty firmware file does not count: PCount is 6, the quoted folder after it becomes
// Firm_File, and the project file is bank.bin with no folder.
TEST(Options, WizardLineWithAnEmptyPairReadsTheFolderAsArgumentSix)
{
    const auto args = split_command_line("/dev/ttyS3 NO NO PW NO \"\" \"/a/P/bin/\"");
    const UpdateOptions o = read_update_options(args);
    EXPECT_EQ(o.PCount, 6);
    EXPECT_EQ(o.Firm_File, "/a/P/bin/");
    EXPECT_EQ(o.Proj_File, "bank.bin");
    EXPECT_EQ(o.Com_Port, "/dev/ttyS3");
}

} // namespace
