#include "tests/support/sim_process.h"
#include "tests/support/system_call_death.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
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

// Where the writer is killed: at its first call of these system calls.
struct KillPoint {
    const char* name;
    std::vector<long> calls;
    bool placed; // the project was in place by then; the next run writes into it (--force)
    friend void PrintTo(const KillPoint& k, std::ostream* os) { *os << k.name; }
};

// While it writes the project's files into the hidden folder the project is made in.
const KillPoint While_Writing{"WhileWriting", {SYS_fsync, SYS_fdatasync}, false};
// Once the project is in place, as it removes the emptied hidden folder.
const KillPoint After_Placing{"AfterPlacing", {SYS_rmdir, SYS_unlink, SYS_unlinkat}, true};

class KilledWriter : public testing::TestWithParam<std::tuple<NewProjectWriter, KillPoint>> {};

// The next run for that project removes the hidden folder a killed run left.
TEST_P(KilledWriter, TheNextRunLeavesNoPartialFolder)
{
    const auto& [w, kill] = GetParam();
#if defined(__SANITIZE_THREAD__)
    if (kill.placed)
        GTEST_SKIP() << "ThreadSanitizer's runtime unlinks a file of its own (/tmp/tsan.rodata.PID) as the program "
                        "starts, before the program's first unlink: that is where it would die";
#endif
    TempDir io, projects;
    const std::string image = io / "image.bin";
    write_file(image, Empty_Image);
    SimProcess sim({"--load", "24000:" + image});
    const std::string project = projects / "P";

    const KilledRun killed = run_until_system_call(w.program, w.args(project, image, sim), kill.calls);
    ASSERT_TRUE(killed.killed) << "ended by itself with status " << killed.exit_status;
    std::vector<std::string> left = names_in(projects.path());
    ASSERT_EQ(left.size(), kill.placed ? 2u : 1u);
    EXPECT_EQ(left[0].rfind(".P.partial-", 0), 0u) << left[0];
    if (kill.placed) {
        EXPECT_EQ(left[1], "P");
    }

    std::vector<std::string> next_args = w.args(project, image, sim);
    if (kill.placed)
        next_args.push_back("--force");
    const KilledRun next = run_until_system_call(w.program, next_args, {});
    EXPECT_FALSE(next.killed);
    EXPECT_EQ(next.exit_status, 0);
    EXPECT_EQ(names_in(projects.path()), std::vector<std::string>{"P"});
    EXPECT_EQ(names_in(project), (std::vector<std::string>{"RPDOs.xml", "TPDOs.xml", "bin"}));
}

const NewProjectWriter Unpack{
    .name = "Unpack",
    .program = BREVOLT_IMAGE_PROGRAM,
    .args = [](const std::string& project, const std::string& image, const SimProcess&) -> std::vector<std::string> {
        return {"unpack", image, project};
    }};
const NewProjectWriter Read_Config{
    .name = "ReadConfig",
    .program = BREVOLT_UPDATE_PROGRAM,
    .args = [](const std::string& project, const std::string&, const SimProcess& sim) -> std::vector<std::string> {
        return {"read-config", sim.device(), "--project", project};
    }};

INSTANTIATE_TEST_SUITE_P(Writers, KilledWriter,
                         testing::Combine(testing::Values(Unpack, Read_Config),
                                          testing::Values(While_Writing, After_Placing)),
                         [](const testing::TestParamInfo<std::tuple<NewProjectWriter, KillPoint>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
