#include "configurator/workspace/project_store.h"
#include "configurator/workspace/settings_file.h"
#include "configurator/workspace/write_failure.h"
#include "platform/atomic_file.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A program folder with the project "Line 4" current, as a user who may read all of it but
// write only where a case allows it.
class WriteFailures : public ::testing::Test {
protected:
    void SetUp() override
    {
        ws.start_up(dir.path());
        ASSERT_EQ(create_project(ws, "Line 4"), "");
    }

    // The user may read every folder of the program but write none, from here on (the test's own
    // user, when the tests do not run as root, too).
    void keep_folders_read_only() const
    {
        for (const std::string& path : {dir.path(), ws.Master_Dir, ws.Projects_Dir, ws.Proj_Dir, ws.Proj_Dir + "/bin"})
            if (fs::exists(path))
                allow_unprivileged_user(path);
    }

    // What the tool says when it writes file as that user and the write fails.
    std::string saving_as_user(const std::string& file) const
    {
        return text_as_unprivileged_user([&] {
            try {
                replace_file_contents(file, "<RPDO/>");
            } catch (const std::system_error& e) {
                return project_file_failure(ws, file, e.code());
            }
            return std::string("written");
        });
    }

    TempDir dir;
    Workspace ws;
};

struct FileCase {
    const char* name;
    std::function<void(const Workspace&)> lay_out;
    std::string file; // under the project's folder
    std::function<std::string(const Workspace&)> expected;
    friend void PrintTo(const FileCase& c, std::ostream* os) { *os << c.name; }
};

class ProjectFileFailures : public WriteFailures, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ProjectFileFailures, SayWhatFailedWhyAndWhatToDo)
{
    GetParam().lay_out(ws);
    keep_folders_read_only();
    EXPECT_EQ(saving_as_user(ws.Proj_Dir + "/" + GetParam().file), GetParam().expected(ws));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProjectFileFailures,
    ::testing::Values(
        FileCase{"folder_not_writable", [](const Workspace&) {}, "RPDOs.xml",
                 [](const Workspace& ws) {
                     return "Error! Cannot write file " + ws.Proj_Dir
                         + "/RPDOs.xml: Permission denied. You may not write in the folder " + ws.Proj_Dir
                         + ": ask its owner for write access.";
                 }},
        // The folder went while the project was open: the file is not to blame.
        FileCase{"project_folder_gone", [](const Workspace& ws) { fs::remove_all(ws.Proj_Dir); }, "RPDOs.xml",
                 [](const Workspace& ws) {
                     return "Error! Cannot write file " + ws.Proj_Dir + "/RPDOs.xml: the folder of project \"Line 4\", "
                         + ws.Proj_Dir
                         + ", is gone: it was deleted, moved or renamed. Put the folder back and try again, or open "
                           "or create another project.";
                 }},
        FileCase{"image_folder_gone", [](const Workspace& ws) { fs::remove_all(ws.Proj_Dir + "/bin"); }, "bin/bank.bin",
                 [](const Workspace& ws) {
                     return "Error! Cannot write file " + ws.Proj_Dir
                         + "/bin/bank.bin: No such file or directory. The folder " + ws.Proj_Dir
                         + "/bin is missing: make it again, then try once more.";
                 }}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

TEST_F(WriteFailures, VanishedProjectIsNamedWithWhereItWas)
{
    fs::remove_all(ws.Proj_Dir);
    EXPECT_TRUE(project_folder_gone(ws));
    EXPECT_EQ(vanished_project_message(ws),
              "Error! Project not Valid: the folder of project \"Line 4\", " + ws.Proj_Dir
                  + ", is gone: it was deleted, moved or renamed. Put the folder back and open it again with \"Open "
                    "project\", or create or open another project.");
    fs::create_directories(ws.Proj_Dir);
    EXPECT_FALSE(project_folder_gone(ws));
}

// The settings file is written into the program folder, which an installed tool's user may not
// write: the box says that the settings are lost and how to keep them.
TEST_F(WriteFailures, SettingsThatCannotBeWrittenSayWhatIsLostAndHowToKeepThem)
{
    keep_folders_read_only();
    const std::string said = text_as_unprivileged_user([&] {
        try {
            write_settings(ws.settings_file(), {ws.Proj_Name, ws.Last_IP});
        } catch (const std::system_error& e) {
            return settings_failure(ws, e.code());
        }
        return std::string("written");
    });
    EXPECT_EQ(said,
              "Error! Cannot write file " + ws.settings_file()
                  + ": Permission denied. The tool closes without saving its settings: the next start will not "
                    "reopen project \"Line 4\". You may not write in the folder "
                  + dir.path()
                  + ": ask its owner for write access, or start the tool with --program-folder naming a folder of "
                    "your own, where it keeps its projects and settings.");
}

// A projects folder the user may not write is not the name's fault.
TEST_F(WriteFailures, ProjectThatCannotBeMadeInTheProjectsFolderDoesNotBlameTheName)
{
    keep_folders_read_only();
    const std::string said = text_as_unprivileged_user([&] {
        Workspace user = ws;
        return create_project(user, "Line 5");
    });
    EXPECT_EQ(said,
              "Error! The project cannot be created (Permission denied). You may not write in the folder "
                  + ws.Projects_Dir
                  + ": ask its owner for write access, or start the tool with --program-folder naming a folder of "
                    "your own, where it keeps its projects and settings.");
    EXPECT_FALSE(fs::exists(ws.Projects_Dir + "/Line 5"));
}

} // namespace
