/*
 * Checks that replace_file_contents clears temporaries left by an earlier save that died between
 * creating its temporary and renaming it over the target. killed_save forks a child that is killed
 * with SIGSYS at any rename call, so the target keeps its old content and the temporary stays
 * behind. Each test then saves again and looks at what remains. A leftover goes only when it is
 * named after the file being saved and no living save holds its lock.
 */
#include "platform/atomic_file.h"
#include "tests/support/system_call_death.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Saves path in a child that dies at the rename; returns what it left beside path.
std::string killed_save(const std::string& path, const std::string& content)
{
    // Listing the folder first lets the new entry the child leaves be told apart from what was
    // already there.
    const std::vector<std::string> before = names_in(std::filesystem::path(path).parent_path());
    const pid_t child = ::fork();
    if (child == 0) {
        // If the kill at rename cannot be set up, the child exits with 2; that is no SIGSYS death,
        // so the parent returns an empty name.
        if (!die_at_system_call({SYS_rename, SYS_renameat, SYS_renameat2}))
            ::_exit(2);
        try {
            // Exceptions are swallowed and _exit is used so the forked copy never returns into the
            // test framework; a save that finishes without being killed exits 0, which is also
            // read as a failure.
            replace_file_contents(path, content);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    // Only a death by SIGSYS counts; any other end gives an empty name, which the callers'
    // assertions turn into a failure.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGSYS)
        return {};
    // The first name missing from the earlier listing is the leftover temporary.
    for (const std::string& name : names_in(std::filesystem::path(path).parent_path()))
        if (std::find(before.begin(), before.end(), name) == before.end())
            return name;
    return {};
}

TEST(AtomicFileLeftovers, TheTemporaryOfASaveKilledAtTheRenameGoesWithTheNextSave)
{
    TempDir dir;
    write_file(dir / "bank.bin", "old");
    const std::string left = killed_save(dir / "bank.bin", "killed");
    // The leftover must be named "bank.bin." plus a suffix, the shape the cases below write as
    // XXXXXX.
    ASSERT_EQ(left.rfind("bank.bin.", 0), 0U) << "the save was not killed between naming and renaming: " << left;
    EXPECT_EQ(read_file(dir / "bank.bin"), "old");

    replace_file_contents(dir / "bank.bin", "next");
    EXPECT_EQ(read_file(dir / "bank.bin"), "next");
    // The next save must leave bank.bin alone in the folder, so the leftover is gone.
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"bank.bin"});
}

// What stands beside a file being saved that looks like a temporary of its saves, and whether
// the save must leave it.
struct Beside {
    const char* name;
    const char* entry; // its name beside bank.bin
    bool by_a_killed_save; // left by a save of this program; else a file of the user's own
    bool held; // its save still lives (holds it)
    // Whether the entry must still exist after bank.bin is saved.
    bool kept;
    friend void PrintTo(const Beside& b, std::ostream* os) { *os << b.name; }
};

class AtomicFileBeside : public ::testing::TestWithParam<Beside> {};

TEST_P(AtomicFileBeside, OnlyWhatNoLivingSaveHoldsGoes)
{
    const Beside& c = GetParam();
    TempDir dir;
    write_file(dir / "bank.bin", "old");
    std::string entry = c.entry;
    if (c.by_a_killed_save) {
        // Cutting the last 7 characters names the file the killed save was saving:
        // "bank.bin.XXXXXX" gives bank.bin, "bank.bin.old.XXXXXX" gives bank.bin.old, whose
        // leftover must survive a save of bank.bin. entry then becomes the real leftover's name.
        const std::string target = dir / entry.substr(0, entry.size() - 7);
        write_file(target, "old");
        entry = killed_save(target, "killed");
        ASSERT_FALSE(entry.empty()) << "the save was not killed between naming and renaming";
    } else {
        write_file(dir / entry, "the user's own");
    }
    // A living save holds its temporary's lock from its start to its end.
    int holder = -1;
    if (c.held) {
        holder = ::open((dir / entry).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(holder, 0);
        // An exclusive flock on the leftover stands for the save that made it still running.
        ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    }

    replace_file_contents(dir / "bank.bin", "new");
    EXPECT_EQ(read_file(dir / "bank.bin"), "new");
    EXPECT_EQ(std::filesystem::exists(dir / entry), c.kept) << entry;
    if (holder >= 0)
        ::close(holder);
}

INSTANTIATE_TEST_SUITE_P(Entries, AtomicFileBeside,
                         ::testing::Values(Beside{.name = "killed_saves_temporary",
                                                  .entry = "bank.bin.XXXXXX",
                                                  .by_a_killed_save = true,
                                                  .held = false,
                                                  .kept = false},
                                           Beside{.name = "living_saves_temporary",
                                                  .entry = "bank.bin.XXXXXX",
                                                  .by_a_killed_save = true,
                                                  .held = true,
                                                  .kept = true},
                                           Beside{.name = "users_file_of_that_shape",
                                                  .entry = "bank.bin.backup",
                                                  .by_a_killed_save = false,
                                                  .held = false,
                                                  .kept = true},
                                           Beside{.name = "temporary_of_another_file",
                                                  .entry = "bank.bin.old.XXXXXX",
                                                  .by_a_killed_save = true,
                                                  .held = false,
                                                  .kept = true}),
                         [](const ::testing::TestParamInfo<Beside>& info) { return std::string(info.param.name); });

} // namespace
