/*
 * Tests read_tool_arguments on the arguments after the program's name. It yields an action (run,
 * help, version or wrong), the program folder with trailing separators removed, the user-folder
 * flag, and an error text that is empty exactly when the action is not wrong. Of --program-folder
 * and --user-program-folder, the later one wins and clears the other. Help wins over the rest.
 */
#include "configurator/workspace/tool_arguments.h"

#include <gtest/gtest.h>

namespace {

using Action = ToolArguments::Action;

struct ArgumentCase {
    const char* name;
    // The tool's arguments without the program name, so an empty list means none were given.
    std::vector<std::string> args;
    Action action;
    std::string program_folder;
    // Defaults to false, so most cases leave it out.
    bool user_program_folder = false;
    friend void PrintTo(const ArgumentCase& c, std::ostream* os) { *os << c.name; }
};

class ToolArgumentsTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ToolArgumentsTest, ReadsTheAction)
{
    const ArgumentCase& c = GetParam();
    const ToolArguments a = read_tool_arguments(c.args);
    EXPECT_EQ(a.action, c.action) << a.error;
    EXPECT_EQ(a.program_folder, c.program_folder);
    EXPECT_EQ(a.user_program_folder, c.user_program_folder);
    // The error text is empty exactly when the action is not wrong.
    EXPECT_EQ(a.error.empty(), c.action != Action::wrong);
}

// "HelpWinsOverTheRest" keeps "/x", so arguments are still read when help is asked for. A bare "/"
// is kept, because it is the whole path. In the last case the flag is already true when the stray
// "/x" makes the action wrong.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolArgumentsTest,
    ::testing::Values(
        ArgumentCase{"Nothing", {}, Action::run, ""},
        ArgumentCase{
            "ProgramFolder", {"--program-folder", "/home/t/.local/share/b"}, Action::run, "/home/t/.local/share/b"},
        // Paths are joined to it with "/".
        ArgumentCase{"ProgramFolderWithTrailingSlashes", {"--program-folder", "/data/b//"}, Action::run, "/data/b"},
        ArgumentCase{"RootFolderKept", {"--program-folder", "/"}, Action::run, "/"},
        ArgumentCase{"FolderWithBlanksAndQuotes", {"--program-folder", "/my \"tools\""}, Action::run, "/my \"tools\""},
        ArgumentCase{"Help", {"--help"}, Action::help, ""}, ArgumentCase{"ShortHelp", {"-h"}, Action::help, ""},
        ArgumentCase{"Version", {"--version"}, Action::version, ""},
        ArgumentCase{"HelpWinsOverTheRest", {"--program-folder", "/x", "--help"}, Action::help, "/x"},
        ArgumentCase{"FolderMissing", {"--program-folder"}, Action::wrong, ""},
        ArgumentCase{"FolderEmpty", {"--program-folder", ""}, Action::wrong, ""},
        ArgumentCase{"Unknown", {"--frobnicate"}, Action::wrong, ""},
        ArgumentCase{"StrayWord", {"project"}, Action::wrong, ""},
        ArgumentCase{"UserProgramFolder", {"--user-program-folder"}, Action::run, "", true},
        // The installed command names the user's own folder first; a folder the user names wins.
        ArgumentCase{"ProgramFolderAfterTheUsersOwn",
                     {"--user-program-folder", "--program-folder", "/x"},
                     Action::run,
                     "/x",
                     false},
        ArgumentCase{
            "UsersOwnAfterAProgramFolder", {"--program-folder", "/x", "--user-program-folder"}, Action::run, "", true},
        ArgumentCase{"UserProgramFolderTakesNoFolder", {"--user-program-folder", "/x"}, Action::wrong, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

#ifdef _WIN32
// "C:" alone would be the drive's current folder, not its root.
TEST(ToolArgumentsOnWindows, ADriveRootKeepsItsSeparator)
{
    // The root's backslash stays, while "\\\\" at the end of a longer path is trimmed away.
    EXPECT_EQ(read_tool_arguments({"--program-folder", "C:\\"}).program_folder, "C:\\");
    EXPECT_EQ(read_tool_arguments({"--program-folder", "D:\\Brevolt\\\\"}).program_folder, "D:\\Brevolt");
}
#endif

} // namespace
