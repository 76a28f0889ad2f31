/*
 * Tests project creation, listing and lookup against a workspace started in a temporary program
 * folder. create_project returns "" on success and an error message otherwise; a refusal changes
 * neither the current project nor the folders. Refused names form a parameterised table whose
 * messages are built from shared prefixes. They are checked against a projects folder that already
 * holds two folders and a file. Other tests cover a new project's bin folder and paths, a missing
 * projects folder, listing, case-insensitive search and the current folder's name.
 */
#include "configurator/workspace/project_store.h"
#include "platform/utf8_path.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace fs = std::filesystem;

namespace {

class ProjectStore : public ::testing::Test {
protected:
    // start_up makes the PROJECTS folder, which every test here writes into.
    void SetUp() override { ws.start_up(dir.path()); }
    TempDir dir;
    Workspace ws;
};

struct RefusedName {
    std::string name;
    std::string message;
    friend void PrintTo(const RefusedName& c, std::ostream* os) { *os << '"' << c.name << '"'; }
};

// Joins the fixture with a parameter, so each refused name gets a fresh folder and workspace.
class RefusedNames : public ProjectStore, public ::testing::WithParamInterface<RefusedName> {};

TEST_P(RefusedNames, AreRefusedWithTheirMessageAndNothingChanges)
{
    // The existing entries let names collide in another case, with letters beyond ASCII in another
    // case, and with a plain file.
    fs::create_directories(utf8_path(dir / "PROJECTS/Existing"));
    fs::create_directories(utf8_path(dir / "PROJECTS/\xc3\x84rger"));
    write_file(dir / "PROJECTS/plainfile", "");
    // Set by hand, so the test can see that a refusal leaves the current name as it was.
    ws.Proj_Name = "before";

    EXPECT_EQ(create_project(ws, GetParam().name), GetParam().message);
    EXPECT_EQ(ws.Proj_Name, "before");
    // has_project is false although Proj_Name holds a name, so a name alone does not make a
    // project current.
    EXPECT_FALSE(ws.has_project());
}

// The two prefixes differ only in the case of "Project": empty and blank-only names get Blank, all
// others Invalid. The code's messages must match them byte for byte.
const std::string Invalid = "Error! Name project is not valid: ";
const std::string Blank = "Error! Name Project is not valid: ";
const std::string Exists = "Error! Name project is not valid because directory already exists";
const std::string Separator = Invalid + "a project name holds no '/', which would name a folder inside another";
const std::string Quote
    = Invalid + "a project name holds no '\"', which would end the quoted path on the updater's command line";
const std::string Dot
    = Invalid + "a project name starting with a dot names a hidden folder, which the tool never lists";
const std::string Edge_Blank
    = Invalid + "a project name neither starts nor ends with a blank, which the list of projects would not show";
const std::string Only_Blanks = Blank + "a project name of blanks only looks like no project at all";
// 264 bytes, nine more than the 255 the message cites.
const std::string Long_Name(264, 'x');

INSTANTIATE_TEST_SUITE_P(
    Names, RefusedNames,
    ::testing::Values(
        RefusedName{"", Blank + "a project needs a name"}, RefusedName{"Existing", Exists},
        RefusedName{"EXISTING", Exists},
        // Letters beyond ASCII are compared without case too: the two would look alike.
        RefusedName{"\xc3\xa4rger", Exists}, RefusedName{"\xc3\x84RGER", Exists},
        // A file of that name is no project: the folder cannot be made.
        RefusedName{"plainfile", Invalid + "a file of that name lies in the projects folder"},
        // One rule for files and folders: a name taken in another case is taken.
        RefusedName{"PLAINFILE", Invalid + "a file of that name (\"plainfile\") lies in the projects folder"},
        RefusedName{".", Dot}, RefusedName{"..", Dot}, RefusedName{"Existing/inner", Separator},
        RefusedName{"../escape", Separator},
        // The updater's command line would end the quoted path at this quote.
        RefusedName{"a\"b", Quote}, RefusedName{"\"", Quote},
        // Hidden folders are never listed by the open dialog.
        RefusedName{".hidden", Dot}, RefusedName{"...", Dot},
        // Blanks alone look like no project at all; blanks at an edge look like another name.
        RefusedName{" ", Only_Blanks}, RefusedName{"   ", Only_Blanks}, RefusedName{" \t ", Only_Blanks},
        RefusedName{" Line 4", Edge_Blank}, RefusedName{"Line 4 ", Edge_Blank}, RefusedName{" .x", Edge_Blank},
        RefusedName{Long_Name,
                    Invalid + "a project name is at most 255 bytes long, as a folder's name is (this one has 264)"}));

TEST_F(ProjectStore, NamesThatMerelyHoldDotsOrBlanksAreAccepted)
{
    // (A trailing dot is refused on Windows, which would drop it.)
    for (const char* name : {"a.b", "a b", "Linea 3 \xe2\x80\x93 D\xc3\xbcsseldorf", "v1."}) {
#ifdef _WIN32
        if (std::string(name) == "v1.")
            continue;
#endif
        // Each accepted name must give its folder with a bin folder inside.
        EXPECT_EQ(create_project(ws, name), "") << name;
        EXPECT_TRUE(fs::is_directory(utf8_path(dir / (std::string("PROJECTS/") + name + "/bin")))) << name;
    }
}

TEST_F(ProjectStore, NewProjectIsCurrentAtOnceWithItsBinFolder)
{
    EXPECT_EQ(create_project(ws, "Line 4"), "");
    EXPECT_TRUE(fs::is_directory(utf8_path(dir / "PROJECTS/Line 4/bin")));
    EXPECT_EQ(ws.Proj_Name, "Line 4");
    // Paths come back in the platform's form, while dir / joins with "/", hence native_path.
    EXPECT_EQ(ws.Proj_Dir, native_path(dir / "PROJECTS/Line 4"));
    EXPECT_EQ(ws.RPDOs_File, native_path(dir / "PROJECTS/Line 4/RPDOs.xml"));
    // The title is the base, " : ", then the project name.
    EXPECT_EQ(ws.title(), ws.Title_Base + " : Line 4");
    // Nothing else is written into the project.
    int entries = 0;
    // The single entry is bin: RPDOs.xml is only named, not written.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(utf8_path(ws.Proj_Dir)))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST_F(ProjectStore, FolderThatCannotBeCreatedIsRefusedWithTheSystemsReason)
{
    // With PROJECTS removed, making the folder fails with "No such file or directory". The message
    // blames the missing parent and says that a restart makes it again.
    fs::remove_all(utf8_path(dir / "PROJECTS")); // the parent is gone, which is not the name's fault
    EXPECT_EQ(create_project(ws, "P"),
              "Error! The project cannot be created (No such file or directory). The folder " + ws.Projects_Dir
                  + ", which holds the projects, is missing: close the tool and start it again, which makes it.");
    EXPECT_FALSE(ws.has_project());
}

TEST_F(ProjectStore, ListingLeavesOutHiddenFoldersAndFiles)
{
    for (const char* name : {"beta", "Alpha", ".hidden", "gamma"})
        fs::create_directories(utf8_path(dir / (std::string("PROJECTS/") + name)));
    write_file(dir / "PROJECTS/notes.txt", "");
    // The hidden folder and the file are both left out of the listing.
    EXPECT_EQ(list_project_folders(ws.Projects_Dir), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    // A missing folder gives an empty list, not an error.
    EXPECT_TRUE(list_project_folders(dir / "missing").empty());
}

TEST(SearchOpenConf, ComparesAsciiLettersWithoutCase)
{
    const std::vector<std::string> names{"Alpha", "beta", "\xc3\x89t\xc3\xa9"};
    // Returns the index of the matching name, or -1.
    EXPECT_EQ(Search_Open_Conf(names, "BETA"), 1);
    EXPECT_EQ(Search_Open_Conf(names, "alpha"), 0);
    // Only ASCII letters are folded, so a first letter beyond ASCII in another case does not
    // match.
    EXPECT_EQ(Search_Open_Conf(names, "\xc3\xa9t\xc3\xa9"), -1); // other characters must match exactly
    // Here only the ASCII letter differs in case, so index 2 matches.
    EXPECT_EQ(Search_Open_Conf(names, "\xc3\x89T\xc3\xa9"), 2);
    // The whole name must match: empty text and a mere prefix both give -1.
    EXPECT_EQ(Search_Open_Conf(names, ""), -1);
    EXPECT_EQ(Search_Open_Conf(names, "bet"), -1);
}

TEST_F(ProjectStore, CurrentProjectFolderIsThePartAfterTheProjectsFolder)
{
    EXPECT_EQ(current_project_folder(ws), "");
    // The name is taken as typed, so the folder part keeps the caller's case, without a check
    // against the listing.
    ws.open_project("BETA");
    EXPECT_EQ(current_project_folder(ws), "BETA");
}

} // namespace
