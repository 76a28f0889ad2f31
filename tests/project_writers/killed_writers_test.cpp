#include "tests/support/sim_process.h"
#include "tests/support/system_call_death.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/syscall.h>

namespace fs = std::filesystem;

namespace {

const std::string Empty_Image("\x0c\0\0\0\x0c\0\0\0\x0c\0\0\0", 12);

// A program that writes a new project P from an image: its command line.
struct NewProjectWriter {
    const char* name;
    const char* program;
    std::function<std::vector<std::string>(const std::string& project, const std::string& image, const SimProcess&)>
        args;
    friend void PrintTo(const NewProjectWriter& w, std::ostream* os) { *os << w.name; }
};

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class KilledWriter : public testing::TestWithParam<NewProjectWriter> {};

// Killed while it writes the project's files into the hidden folder the project is made in;
// the next run for that project removes that folder and makes the project.
TEST_P(KilledWriter, TheNextRunLeavesNoPartialFolder)
{
    const NewProjectWriter& w = GetParam();
    TempDir io, projects;
    const std::string image = io / "image.bin";
    write_file(image, Empty_Image);
    SimProcess sim({"--load", "24000:" + image});
    const std::string project = projects / "P";

    const KilledRun killed = run_until_system_call(w.program, w.args(project, image, sim), {SYS_fsync, SYS_fdatasync});
    ASSERT_TRUE(killed.killed) << "ended by itself with status " << killed.exit_status;
    const std::vector<std::string> left = names_in(projects.path());
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].rfind(".P.partial-", 0), 0u) << left[0];

    const KilledRun next = run_until_system_call(w.program, w.args(project, image, sim), {});
    EXPECT_FALSE(next.killed);
    EXPECT_EQ(next.exit_status, 0);
    EXPECT_EQ(names_in(projects.path()), std::vector<std::string>{"P"});
    EXPECT_EQ(names_in(project), (std::vector<std::string>{"RPDOs.xml", "TPDOs.xml", "bin"}));
}

INSTANTIATE_TEST_SUITE_P(
    Writers, KilledWriter,
    testing::Values(NewProjectWriter{.name = "Unpack",
                                     .program = BREVOLT_IMAGE_PROGRAM,
                                     .args = [](const std::string& project, const std::string& image,
                                                const SimProcess&) -> std::vector<std::string> {
                                         return {"unpack", image, project};
                                     }},
                    NewProjectWriter{.name = "ReadConfig",
                                     .program = BREVOLT_UPDATE_PROGRAM,
                                     .args = [](const std::string& project, const std::string&,
                                                const SimProcess& sim) -> std::vector<std::string> {
                                         return {"read-config", sim.device(), "--project", project};
                                     }}),
    [](const testing::TestParamInfo<NewProjectWriter>& info) { return std::string(info.param.name); });

} // namespace
