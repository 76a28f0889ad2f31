/*
 * Checks two command-line helpers against tables of cases: split_command_line, which breaks one
 * raw line into arguments, and windows_command_line, which joins arguments into one line with
 * quoting. Each table is a value-parameterised GoogleTest suite, and each case's name becomes the
 * test's name through the lambda given to INSTANTIATE_TEST_SUITE_P. PrintTo shows the same name
 * for a failing case. On Windows the joined line is also read back by CommandLineToArgvW, so the
 * quoting is checked against the system's own reader as well as against the expected string.
 */
#include "platform/command_line.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <shellapi.h>
#endif

#include <ostream>
#include <string>
#include <vector>

namespace {

// One splitting case: raw is the line as given, and args is the exact list of arguments expected
// from it.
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

// args are the arguments to join, and line is the exact text windows_command_line must make of
// them.
struct QuotingCase {
    const char* name;
    std::vector<std::string> args;
    std::string line;
    friend void PrintTo(const QuotingCase& c, std::ostream* os) { *os << c.name; }
};

class WindowsQuoting : public ::testing::TestWithParam<QuotingCase> {};

// The line a Windows program is started with reads back as the arguments it was made of: by
// CommandLineToArgvW itself where the test runs on Windows.
TEST_P(WindowsQuoting, ReadsBackAsTheArguments)
{
    const QuotingCase& c = GetParam();
    const std::string line = windows_command_line(c.args);
    EXPECT_EQ(line, c.line);
#ifdef _WIN32
    int count = 0;
    // The line is converted to UTF-16 for the system reader, and each argument it returns is
    // converted back to UTF-8, so the round trip is compared byte for byte with args.
    wchar_t** read = CommandLineToArgvW(wide_from_utf8(line).c_str(), &count);
    ASSERT_NE(read, nullptr);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i)
        args.push_back(utf8_from_wide(read[i]));
    // CommandLineToArgvW returns one block that the caller frees with LocalFree.
    LocalFree(read);
    EXPECT_EQ(args, c.args);
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsQuoting,
    ::testing::Values(
        QuotingCase{"plain", {"prog.exe", "FW", "COM3"}, "prog.exe FW COM3"},
        QuotingCase{"blanks_and_unicode",
                    {"C:\\Brevolt\\brevolt-update.exe", "PROJECTS\\Linea 3 \xE2\x80\x93 D\xC3\xBCsseldorf"},
                    "C:\\Brevolt\\brevolt-update.exe \"PROJECTS\\Linea 3 \xE2\x80\x93 D\xC3\xBCsseldorf\""},
        QuotingCase{"empty_argument", {"p", "", "x"}, "p \"\" x"},
        QuotingCase{"quote_inside", {"p", "say \"hi\""}, "p \"say \\\"hi\\\"\""},
        QuotingCase{
            "trailing_backslash_of_a_folder", {"p", "PROJECTS\\Line 3\\bin\\"}, "p \"PROJECTS\\Line 3\\bin\\\\\""},
        QuotingCase{"backslashes_before_a_quote", {"p", "a\\\\\"b c"}, "p \"a\\\\\\\\\\\"b c\""},
        QuotingCase{"backslashes_alone_stay", {"p", "\\\\server\\share"}, "p \\\\server\\share"},
        QuotingCase{"tab_is_quoted", {"p", "a\tb"}, "p \"a\tb\""}),
    [](const ::testing::TestParamInfo<QuotingCase>& info) { return std::string(info.param.name); });

} // namespace
