/*
 * Checks the parameter text the wizard hands the updater. It holds the port, one keyword per box
 * (FW, FR, PW, PR, or NO when unticked) in a fixed order, the quoted firmware path in MASTER, and
 * the quoted project bin folder with its trailing slash. One test splits the text back with
 * split_command_line to show that blanks in paths stay inside single arguments. Another checks the
 * updater's path beside the tool.
 */
#include "configurator/wizard/updater_command.h"
#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Case {
    const char* name;
    UpdateChoices choices;
    const char* pieces; // pieces 2 to 5
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class ParameterText : public ::testing::TestWithParam<Case> {};

TEST_P(ParameterText, CarriesEachBoxAsItsKeywordOrNo)
{
    const Case& c = GetParam();
    // The port goes in unquoted, while both paths are quoted.
    EXPECT_EQ(updater_parameters("/dev/ttyUSB0", c.choices, "/opt/kx/MASTER", "/opt/kx/PROJECTS/P"),
              std::string("/dev/ttyUSB0 ") + c.pieces + "\"/opt/kx/MASTER/sim73914.sim\" \"/opt/kx/PROJECTS/P/bin/\"");
}

INSTANTIATE_TEST_SUITE_P(Boxes, ParameterText,
                         ::testing::Values(Case{"all", {true, true, true, true}, "FW FR PW PR "},
                                           Case{"none", {false, false, false, false}, "NO NO NO NO "},
                                           Case{"read_back_without_write", {false, true, true, false}, "NO FR PW NO "},
                                           Case{"writes_only", {true, false, true, false}, "FW NO PW NO "},
                                           Case{"project_with_read_back", {false, false, true, true}, "NO NO PW PR "},
                                           Case{"firmware_with_read_back", {true, true, false, false}, "FW FR NO NO "}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ParameterText, PathsWithBlanksStayOneArgumentEachAndTheFolderKeepsItsSeparator)
{
    // UpdateChoices{} ticks all four boxes, so every keyword appears.
    const std::string text = updater_parameters("/dev/ttyUSB10", UpdateChoices{}, "/home/tech/Brevolt suite/MASTER",
                                                "/home/tech/Brevolt suite/PROJECTS/Line 4");
    EXPECT_EQ(split_command_line(text),
              (std::vector<std::string>{"/dev/ttyUSB10", "FW", "FR", "PW", "PR",
                                        "/home/tech/Brevolt suite/MASTER/sim73914.sim",
                                        "/home/tech/Brevolt suite/PROJECTS/Line 4/bin/"}));
}

TEST(ParameterText, TheUpdaterLivesBesideTheTool) { EXPECT_EQ(updater_program("/opt/kx"), "/opt/kx/Ser_73914_Update"); }

} // namespace
