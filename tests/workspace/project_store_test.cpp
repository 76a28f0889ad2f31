#include "configurator/workspace/project_store.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace fs = std::filesystem;

namespace {

class ProjectStore : public ::testing::Test {
protected:
    void SetUp() override { ws.start_up(dir.path()); }
    TempDir dir;
    Workspace ws;
};

struct RefusedName {
    const char* name;
    const char* message;
    friend void PrintTo(const RefusedName& c, std::ostream* os) { *os << '"' << c.name << '"'; }
};

class RefusedNames : public ProjectStore, public ::testing::WithParamInterface<RefusedName> {};

TEST_P(RefusedNames, AreRefusedWithTheirMessageAndNothingChanges)
{
    fs::create_directories(dir / "PROJECTS/Existing");
    write_file(dir / "PROJECTS/plainfile", "");
    ws.Proj_Name = "before";

    EXPECT_EQ(create_project(ws, GetParam().name), GetParam().message);
    EXPECT_EQ(ws.Proj_Name, "before");
    EXPECT_FALSE(ws.has_project());
}

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNames,
    ::testing::Values(
        RefusedName{"", "Error! Name Project is not valid"},
        RefusedName{"Existing", "Error! Name project is not valid because directory already exists"},
        RefusedName{"EXISTING", "Error! Name project is not valid because directory already exists"},
        // A file of that name is no project: the folder cannot be made.
        RefusedName{"plainfile", "Error! Name project is not valid"},
        RefusedName{".", "Error! Name project is not valid"}, RefusedName{"..", "Error! Name project is not valid"},
        RefusedName{"Existing/inner", "Error! Name project is not valid"},
        RefusedName{"../escape", "Error! Name project is not valid"},
        // The updater's command line would end the quoted path at this quote.
        RefusedName{"a\"b", "Error! Name project is not valid"}, RefusedName{"\"", "Error! Name project is not valid"},
        // Hidden folders are never listed by the open dialog.
        RefusedName{".hidden", "Error! Name project is not valid"},
        RefusedName{"...", "Error! Name project is not valid"},
        // Blanks alone look like no project at all.
        RefusedName{" ", "Error! Name Project is not valid"}, RefusedName{"   ", "Error! Name Project is not valid"},
        RefusedName{" \t ", "Error! Name Project is not valid"}));

TEST_F(ProjectStore, NamesThatMerelyHoldDotsOrBlanksAreAccepted)
{
    for (const char* name : {"a.b", "v1.", " .x", "a b"}) {
        EXPECT_EQ(create_project(ws, name), "") << name;
        EXPECT_TRUE(fs::is_directory(dir / (std::string("PROJECTS/") + name + "/bin"))) << name;
    }
}

TEST_F(ProjectStore, NewProjectIsCurrentAtOnceWithItsBinFolder)
{
    EXPECT_EQ(create_project(ws, " Line 4 "), "");
    EXPECT_TRUE(fs::is_directory(dir / "PROJECTS/ Line 4 /bin")); // the name is not trimmed
    EXPECT_EQ(ws.Proj_Name, " Line 4 ");
    EXPECT_EQ(ws.Proj_Dir, dir / "PROJECTS/ Line 4 ");
    EXPECT_EQ(ws.RPDOs_File, dir / "PROJECTS/ Line 4 /RPDOs.xml");
    EXPECT_EQ(ws.title(), ws.Title_Base + " : " + " Line 4 ");
    // Nothing else is written into the project.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(ws.Proj_Dir))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(ProjectStore, FolderThatCannotBeCreatedIsRefused)
{
    fs::remove_all(dir / "PROJECTS"); // the parent is gone
    EXPECT_EQ(create_project(ws, "P"), "Error! Name project is not valid");
    EXPECT_FALSE(ws.has_project());
}

TEST_F(ProjectStore, ListingLeavesOutHiddenFoldersAndFiles)
{
    for (const char* name : {"beta", "Alpha", ".hidden", "gamma"})
        fs::create_directories(dir / (std::string("PROJECTS/") + name));
    write_file(dir / "PROJECTS/notes.txt", "");
    EXPECT_EQ(list_project_folders(ws.Projects_Dir), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    EXPECT_TRUE(list_project_folders(dir / "missing").empty());
}

TEST(SearchOpenConf, ComparesAsciiLettersWithoutCase)
{
    const std::vector<std::string> names{"Alpha", "beta", "\xc3\x89t\xc3\xa9"};
    EXPECT_EQ(Search_Open_Conf(names, "BETA"), 1);
    EXPECT_EQ(Search_Open_Conf(names, "alpha"), 0);
    EXPECT_EQ(Search_Open_Conf(names, "\xc3\xa9t\xc3\xa9"), -1); // other characters must match exactly
    EXPECT_EQ(Search_Open_Conf(names, "\xc3\x89T\xc3\xa9"), 2);
    EXPECT_EQ(Search_Open_Conf(names, ""), -1);
    EXPECT_EQ(Search_Open_Conf(names, "bet"), -1);
}

TEST_F(ProjectStore, CurrentProjectFolderIsThePartAfterTheProjectsFolder)
{
    EXPECT_EQ(current_project_folder(ws), "");
    ws.open_project("BETA");
    EXPECT_EQ(current_project_folder(ws), "BETA");
}

} // namespace
