#include "platform/command_line.h"
#include "updater/sequence/update_options.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Mode = UpdateOptions::Mode;

struct Case {
    const char* name;
    std::vector<std::string> args;
    Mode mode;
    bool PFirm, PRFirm, PProj, PRProj;
    std::string Firm_File, Proj_File;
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
    EXPECT_EQ(o.Firm_File, c.Firm_File);
    EXPECT_EQ(o.Proj_File, c.Proj_File);
    EXPECT_TRUE(o.Par_Gen);
    EXPECT_FALSE(o.List_PGN);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Options,
    ::testing::Values(
        Case{"no_arguments", {}, Mode::Manual, false, false, false, false, "", "bank.bin"},
        Case{"everything",
             {"/dev/ttyS3", "FW", "FR", "PW", "PR", "/a/MASTER/sim73914.sim", "/a/PROJECTS/P/bin/"},
             Mode::Automatic,
             true,
             true,
             true,
             true,
             "/a/MASTER/sim73914.sim",
             "/a/PROJECTS/P/bin/bank.bin"},
        Case{"read_backs_without_writes_are_cleared",
             {"/dev/ttyS3", "NO", "FR", "NO", "PR", "a", "b"},
             Mode::Refused,
             false,
             false,
             false,
             false,
             "a",
             "bbank.bin"},
        Case{"lower_case_keywords",
             {"/dev/ttyS3", "fw", "no", "no", "no", "f", "p/"},
             Mode::Automatic,
             true,
             false,
             false,
             false,
             "f",
             "p/bank.bin"},
        Case{"mixed_case_keywords",
             {"/dev/ttyS3", "Fw", "fR", "pW", "Pr", "f", "p/"},
             Mode::Automatic,
             true,
             true,
             true,
             true,
             "f",
             "p/bank.bin"},
        Case{"keyword_with_a_blank_does_not_count",
             {"/dev/ttyS3", "FW ", "NO", "PW", "NO", "f", "p/"},
             Mode::Automatic,
             false,
             false,
             true,
             false,
             "f",
             "p/bank.bin"},
        Case{"folder_without_trailing_separator",
             {"/dev/ttyS3", "NO", "NO", "PW", "NO", "f", "/a/P/bin"},
             Mode::Automatic,
             false,
             false,
             true,
             false,
             "f",
             "/a/P/binbank.bin"},
        Case{"fewer_than_seven", {"/dev/ttyS3", "FW"}, Mode::Automatic, true, false, false, false, "", "bank.bin"},
        Case{"empty_argument_does_not_count",
             {"/dev/ttyS3", "NO", "NO", "PW", "NO", "", "/a/P/bin/"},
             Mode::Automatic,
             false,
             false,
             true,
             false,
             "/a/P/bin/",
             "bank.bin"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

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
