#include "platform/atomic_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// From here on this process dies at its first rename, as a save killed in the moment between
// naming its temporary and renaming it over the file.
void die_at_the_rename()
{
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_rename, 3, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat, 2, 0),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
        ::_exit(2);
}

// Saves path in a child that dies at the rename; returns what it left beside path.
std::string killed_save(const std::string& path, const std::string& content)
{
    const std::vector<std::string> before = names_in(std::filesystem::path(path).parent_path());
    const pid_t child = ::fork();
    if (child == 0) {
        die_at_the_rename();
        try {
            replace_file_contents(path, content);
        } catch (...) {
        }
        ::_exit(0);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFSIGNALED(status) || WTERMSIG(status) != SIGSYS)
        return {};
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
    ASSERT_EQ(left.rfind("bank.bin.", 0), 0U) << "the save was not killed between naming and renaming: " << left;
    EXPECT_EQ(read_file(dir / "bank.bin"), "old");

    replace_file_contents(dir / "bank.bin", "next");
    EXPECT_EQ(read_file(dir / "bank.bin"), "next");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"bank.bin"});
}

// What stands beside a file being saved that looks like a temporary of its saves, and whether
// the save must leave it.
struct Beside {
    const char* name;
    const char* entry; // its name beside bank.bin
    bool by_a_killed_save; // left by a save of this program; else a file of the user's own
    bool held; // its save still lives (holds it)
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
