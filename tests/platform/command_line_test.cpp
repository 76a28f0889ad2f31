#include "platform/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* name;
    std::string raw;
    std::vector<std::string> args;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class CommandLine : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLine, SplitsAsTheUpdaterReadsIt) { EXPECT_EQ(split_command_line(GetParam().raw), GetParam().args); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        Case{"empty", "", {}}, Case{"blanks_only", " \t\r\n ", {}},
        Case{"runs_of_separators",
             "a  \t b\x01"
             "c",
             {"a", "b", "c"}},
        Case{"wizard_line_all_ticked",
             "/dev/ttyUSB0 FW FR PW PR \"/opt/kx/MASTER/sim73914.sim\" \"/opt/kx/PROJECTS/Line 4/bin/\"",
             {"/dev/ttyUSB0", "FW", "FR", "PW", "PR", "/opt/kx/MASTER/sim73914.sim", "/opt/kx/PROJECTS/Line 4/bin/"}},
        Case{"backslash_is_no_escape", "\"C:\\a b\\bin\\\" next", {"C:\\a b\\bin\\", "next"}},
        Case{"quoted_and_plain_stretches_join", "a\"b c\"d", {"ab cd"}},
        Case{"quote_runs_to_the_end", "x \"open to the end", {"x", "open to the end"}},
        Case{"empty_pair_does_not_count", "NO NO PW NO \"\" \"/p/bin/\"", {"NO", "NO", "PW", "NO", "/p/bin/"}},
        Case{"empty_pair_joined_to_an_argument", "\"\"abc", {"abc"}},
        Case{"several_empty_pairs", "\"\" \"\"\"\" x", {"x"}}, Case{"empty_pair_inside_an_argument", "a\"\"b", {"ab"}},
        Case{"space_inside_quotes_kept", "\"FW \"", {"FW "}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
