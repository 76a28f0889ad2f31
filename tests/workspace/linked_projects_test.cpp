#include "configurator/workspace/project_store.h"
#include "configurator/workspace/settings_file.h"
#include "configurator/workspace/workspace.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A link in the projects folder, where it leads, and whether it counts as a project.
struct ProjectsEntry {
    const char* name;
    std::string target; // relative to the program folder
    friend void PrintTo(const ProjectsEntry& e, std::ostream* os) { *os << e.name; }
};

class LinkedProject : public testing::TestWithParam<ProjectsEntry> {
protected:
    TempDir dir;

    void SetUp() override
    {
        fs::create_directories(dir / "PROJECTS/Alpha/bin");
        fs::create_directories(dir / "elsewhere/bin");
        fs::create_directory_symlink(GetParam().target, dir / "PROJECTS/Linked");
    }
};

// Saves into a link would go where it leads: it is no project folder, neither in the list nor
// as the remembered project.
TEST_P(LinkedProject, IsNoProjectFolder)
{
    EXPECT_EQ(list_project_folders(dir / "PROJECTS"), std::vector<std::string>{"Alpha"});

    write_settings(dir / "Brevolt.xml", {"Linked", "0.0.0.0"});
    Workspace ws;
    ws.start_up(dir.path());
    EXPECT_FALSE(ws.has_project());
    EXPECT_EQ(ws.Proj_Name, "Linked"); // remembered, as a folder that is gone is
}

INSTANTIATE_TEST_SUITE_P(Links, LinkedProject,
                         testing::Values(ProjectsEntry{"ToTheSystem", "/etc"},
                                         ProjectsEntry{"ToAFolderBesideTheProjects", "../elsewhere"},
                                         ProjectsEntry{"ToAnotherProject", "Alpha"}),
                         [](const testing::TestParamInfo<ProjectsEntry>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
