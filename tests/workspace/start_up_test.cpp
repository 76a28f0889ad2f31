/*
 * Tests Workspace::start_up in a temporary folder. It makes the MASTER and PROJECTS folders while
 * keeping what they hold, and reads the settings file. The remembered project becomes current only
 * when its folder exists and its name would pass the new-project checks. The title, the project
 * file paths and has_project all follow from that choice. open_project then makes a named folder
 * current.
 */
#include "configurator/workspace/settings_file.h"
#include "configurator/workspace/workspace.h"
#include "platform/utf8_path.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const std::string banner = "www.brevolt.example - Brevolt UP73914 - CANopen / RS232 / RS485 ";
// With no project the file names stand at the root, as the project folder's empty name leaves them.
#ifdef _WIN32
const std::string No_Project_ParGen = "\\ParGen.xml";
#else
// The project folder is empty, so joining it with the file name leaves the separator at the front.
const std::string No_Project_ParGen = "/ParGen.xml";
#endif

TEST(StartUp, FirstStartInAnEmptyFolder)
{
    TempDir dir;
    Workspace ws;
    ws.start_up(dir.path());

    EXPECT_TRUE(fs::is_directory(utf8_path(dir / "MASTER")));
    EXPECT_TRUE(fs::is_directory(utf8_path(dir / "PROJECTS")));
    // The folder passed in is kept as given; the derived folders are in the platform's form.
    EXPECT_EQ(ws.App_Dir, dir.path());
    EXPECT_EQ(ws.Master_Dir, native_path(dir / "MASTER"));
    EXPECT_EQ(ws.Projects_Dir, native_path(dir / "PROJECTS"));
    EXPECT_EQ(ws.Title_Base, banner);
    EXPECT_EQ(ws.title(), banner + " : no project open");
    EXPECT_FALSE(ws.has_project());
    EXPECT_EQ(ws.Proj_Name, "");
    // The defaults, because there is no settings file yet.
    EXPECT_EQ(ws.Last_IP, "0.0.0.0");
    EXPECT_EQ(ws.ParGen_File, No_Project_ParGen);
}

TEST(StartUp, RemembersTheProjectWhoseFolderExists)
{
    TempDir dir;
    fs::create_directories(utf8_path(dir / "PROJECTS/Line 4"));
    // The settings name a project whose folder exists, so it becomes current.
    write_settings(dir / "Brevolt.xml", {"Line 4", "1.2.3.4"});

    Workspace ws;
    ws.start_up(dir.path());
    EXPECT_EQ(ws.Proj_Dir, native_path(dir / "PROJECTS/Line 4"));
    EXPECT_EQ(ws.title(), banner + " : Line 4");
    // Each project file lies directly in the project's folder.
    EXPECT_EQ(ws.ParGen_File, native_path(dir / "PROJECTS/Line 4/ParGen.xml"));
    EXPECT_EQ(ws.RPDOs_File, native_path(dir / "PROJECTS/Line 4/RPDOs.xml"));
    EXPECT_EQ(ws.TPDOs_File, native_path(dir / "PROJECTS/Line 4/TPDOs.xml"));
    EXPECT_EQ(ws.Last_IP, "1.2.3.4");
}

TEST(StartUp, ProjectWhoseFolderIsGoneIsRememberedButNotCurrent)
{
    TempDir dir;
    write_settings(dir / "Brevolt.xml", {"Gone", "0.0.0.0"});

    Workspace ws;
    ws.start_up(dir.path());
    EXPECT_FALSE(ws.has_project());
    // The name is kept although no project is current, so a later start can find the folder again.
    EXPECT_EQ(ws.Proj_Name, "Gone");
    EXPECT_EQ(ws.title(), banner + " : no project open");

    // Restored before the next start: current again.
    fs::create_directories(utf8_path(dir / "PROJECTS/Gone"));
    // A fresh Workspace started on the same folder now finds the project.
    Workspace next;
    next.start_up(dir.path());
    EXPECT_TRUE(next.has_project());
}

// A remembered name that the new-project dialog refuses counts as no project, even when it
// names a folder that exists (the program folder itself, for ".." ).
class RefusedRememberedName : public ::testing::TestWithParam<const char*> {};

TEST_P(RefusedRememberedName, CountsAsNoProject)
{
    TempDir dir;
    // Folders exist for several refused names, so a refusal cannot be put down to a missing
    // folder. "x" exists, so "x/.." and "../PROJECTS/x" would lead to real folders.
    fs::create_directories(utf8_path(dir / "PROJECTS/.hidden"));
#ifndef _WIN32 // names Windows cannot hold
    fs::create_directories(utf8_path(dir / "PROJECTS/a\"b"));
    fs::create_directories(utf8_path(dir / "PROJECTS/   "));
#endif
    fs::create_directories(utf8_path(dir / "PROJECTS/x"));
    write_settings(dir / "Brevolt.xml", {GetParam(), "0.0.0.0"});

    Workspace ws;
    ws.start_up(dir.path());
    EXPECT_FALSE(ws.has_project());
    // Unlike a project whose folder is gone, a refused name is cleared, not kept.
    EXPECT_EQ(ws.Proj_Name, "");
    EXPECT_EQ(ws.title(), banner + " : no project open");
    EXPECT_EQ(ws.ParGen_File, No_Project_ParGen);
}

INSTANTIATE_TEST_SUITE_P(Names, RefusedRememberedName,
                         ::testing::Values("..", ".", ".hidden", "a\"b", "   ", "x/..", "../PROJECTS/x"));

TEST(StartUp, ExistingFoldersAreKept)
{
    TempDir dir;
    fs::create_directories(utf8_path(dir / "MASTER"));
    // A file already in MASTER must come through start_up untouched.
    write_file(dir / "MASTER/sim73914.sim", "firmware");
    Workspace ws;
    ws.start_up(dir.path());
    EXPECT_EQ(read_file(dir / "MASTER/sim73914.sim"), "firmware");
}

TEST(StartUp, OpenProjectMakesTheFolderCurrent)
{
    TempDir dir;
    Workspace ws;
    ws.start_up(dir.path());
    // No beta folder exists, yet the paths are set: opening neither checks nor makes the folder.
    ws.open_project("beta");
    EXPECT_EQ(ws.Proj_Dir, native_path(dir / "PROJECTS/beta"));
    EXPECT_EQ(ws.TPDOs_File, native_path(dir / "PROJECTS/beta/TPDOs.xml"));
    EXPECT_EQ(ws.title(), banner + " : beta");
}

} // namespace
