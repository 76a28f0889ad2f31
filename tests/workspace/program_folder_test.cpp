/*
 * Tests choose_program_folder. With no arguments, the program folder and the updater folder are
 * both the executable's folder. A named folder serves as both. With the user-folder flag, the
 * folder is derived from three environment variables and created, while the updater stays beside
 * the executable. Environment snapshots those variables and restores them afterwards, so cases may
 * set or unset them freely. Parameterised cases write "@" for the test's temporary folder, and
 * failures show as an empty program folder plus a problem text.
 */
#include "configurator/workspace/program_folder.h"
#include "platform/app_dir.h"
#include "platform/utf8_path.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The environment the user's own program folder is found from, restored after each test.
class Environment {
public:
    Environment()
    {
        // Reads the variables in the order of names, so saved_[i] always belongs to names[i].
        for (const char* name : names) {
            const char* value = std::getenv(name);
            // An unset variable is kept as nullopt, apart from one set to empty text, so the
            // destructor can unset it again instead of setting it to "".
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    ~Environment()
    {
        // Restores by the same index; setenv with overwrite 1 replaces whatever a test put in.
        for (std::size_t i = 0; i < saved_.size(); ++i)
            set(names[i], saved_[i]);
    }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

    static void set(const char* name, const std::optional<std::string>& value)
    {
        // nullopt unsets the variable; any text, even "", is set as given, which lets cases check
        // that an empty value counts as unset.
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    // The constructor and destructor index saved_ by position in this array, so its order ties the
    // two together.
    static constexpr const char* names[] = {"BREVOLT_PROGRAM_FOLDER", "XDG_DATA_HOME", "HOME"};

private:
    std::vector<std::optional<std::string>> saved_;
};

ToolArguments user_folder_arguments()
{
    ToolArguments a;
    // Only the flag is set; program_folder keeps its default, so the folder must be derived from
    // the environment.
    a.user_program_folder = true;
    return a;
}

TEST(ProgramFolder, PlainlyTheProgramsOwnFolderWithTheUpdaterInIt)
{
    const ProgramFolder folder = choose_program_folder(ToolArguments{});
    EXPECT_EQ(folder.App_Dir, executable_dir());
    EXPECT_EQ(folder.updater_dir, executable_dir());
    // An empty problem text is how success is reported.
    EXPECT_EQ(folder.problem, "");
}

TEST(ProgramFolder, ANamedFolderHoldsTheUpdaterToo)
{
    ToolArguments a;
    a.program_folder = "/srv/brevolt";
    const ProgramFolder folder = choose_program_folder(a);
    EXPECT_EQ(folder.App_Dir, "/srv/brevolt");
    // Unlike the user-folder cases, the updater is expected in the named folder rather than beside
    // the executable.
    EXPECT_EQ(folder.updater_dir, "/srv/brevolt");
}

// "@" in a value stands for the test's own temporary folder.
struct UserFolderCase {
    const char* name;
    // nullopt leaves the variable unset; "" sets it to empty text.
    std::optional<std::string> chosen = std::nullopt; // BREVOLT_PROGRAM_FOLDER
    std::optional<std::string> data_home = std::nullopt; // XDG_DATA_HOME
    std::optional<std::string> home = std::nullopt;
    // Also may hold "@"; an empty expectation means the case expects the derivation to fail.
    std::string folder; // "" when none can be named
    // Makes gtest print only the case name instead of the struct's bytes.
    friend void PrintTo(const UserFolderCase& c, std::ostream* os) { *os << c.name; }
};

class UserProgramFolderTest : public ::testing::TestWithParam<UserFolderCase> {
protected:
    // Replaces only the first "@" with the temporary folder's path: with the folder at /tmp/x,
    // "@/home" becomes "/tmp/x/home". nullopt passes through, so the variable stays unset.
    std::optional<std::string> placed(const std::optional<std::string>& value) const
    {
        if (!value)
            return value;
        std::string text = *value;
        if (const auto at = text.find('@'); at != std::string::npos)
            text.replace(at, 1, dir.path());
        return text;
    }

    // Declared before dir, so it is destroyed after it: the variables are restored once the
    // temporary folder is gone.
    Environment environment;
    TempDir dir;
};

TEST_P(UserProgramFolderTest, IsNamedMadeAndStartsTheUpdaterBesideTheTool)
{
    const UserFolderCase& c = GetParam();
    // All three are set in every case, unset ones included, so neither the real environment nor an
    // earlier case leaks in.
    Environment::set("BREVOLT_PROGRAM_FOLDER", placed(c.chosen));
    Environment::set("XDG_DATA_HOME", placed(c.data_home));
    Environment::set("HOME", placed(c.home));

    const ProgramFolder folder = choose_program_folder(user_folder_arguments());
    // The only failure the table expects is one about HOME.
    if (c.folder.empty()) {
        EXPECT_EQ(folder.App_Dir, "");
        EXPECT_NE(folder.problem.find("HOME names no folder"), std::string::npos) << folder.problem;
        return;
    }
    EXPECT_EQ(folder.problem, "");
    // placed cannot give nullopt here, because c.folder is a non-empty string.
    EXPECT_EQ(folder.App_Dir, *placed(c.folder));
    // The folder must exist afterwards, so choosing it also makes it.
    EXPECT_TRUE(fs::is_directory(utf8_path(folder.App_Dir)));
    // The installed tool's updater, which the user's folder does not hold.
    EXPECT_EQ(folder.updater_dir, executable_dir());
}

// The table gives the order: the chosen variable first, without its trailing slash. Next comes an
// absolute data home plus the fixed folder name, then HOME/.local/share. Empty or relative values
// count as unset, and with neither home nor data home the choice fails. The last argument names
// each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserProgramFolderTest,
    ::testing::Values(
        UserFolderCase{.name = "DataFolderInHome", .home = "@/home", .folder = "@/home/.local/share/brevolt-up73914"},
        UserFolderCase{.name = "DataHome", .data_home = "@/data", .home = "@/home", .folder = "@/data/brevolt-up73914"},
        UserFolderCase{
            .name = "DataHomeWithSlash", .data_home = "@/data/", .home = "@/home", .folder = "@/data/brevolt-up73914"},
        UserFolderCase{.name = "EmptyDataHomeCountsAsUnset",
                       .data_home = "",
                       .home = "@/home",
                       .folder = "@/home/.local/share/brevolt-up73914"},
        // It would move with the working folder.
        UserFolderCase{.name = "RelativeDataHomeIgnored",
                       .data_home = "data",
                       .home = "@/home",
                       .folder = "@/home/.local/share/brevolt-up73914"},
        UserFolderCase{.name = "DataHomeWithoutHome", .data_home = "@/data", .folder = "@/data/brevolt-up73914"},
        UserFolderCase{.name = "ChosenFolderFirst",
                       .chosen = "@/mine/",
                       .data_home = "@/data",
                       .home = "@/home",
                       .folder = "@/mine"},
        UserFolderCase{.name = "EmptyChosenCountsAsUnset",
                       .chosen = "",
                       .home = "@/home",
                       .folder = "@/home/.local/share/brevolt-up73914"},
        UserFolderCase{.name = "NoHome", .folder = ""},
        UserFolderCase{.name = "RelativeHome", .home = "home", .folder = ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UserProgramFolder, AFileInTheWayIsReportedWithWhatToDo)
{
    Environment environment;
    TempDir dir;
    // A regular file at the chosen path means the folder cannot be made.
    write_file(dir / "taken", "a file, not a folder");
    Environment::set("BREVOLT_PROGRAM_FOLDER", dir / "taken");

    const ProgramFolder folder = choose_program_folder(user_folder_arguments());
    EXPECT_EQ(folder.App_Dir, "");
    // rfind(..., 0) == 0 checks that the problem starts with this text; the system's reason after
    // ": " is left unchecked.
    EXPECT_EQ(folder.problem.rfind("Error! The tool cannot make its program folder " + (dir / "taken") + ": ", 0), 0u)
        << folder.problem;
    EXPECT_NE(folder.problem.find("start the tool with --program-folder"), std::string::npos) << folder.problem;
}

} // namespace
