#include "platform/atomic_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include <csignal>
#include <filesystem>
#include <system_error>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

TEST(AtomicFile, ReplacesContentAndLeavesNoTemporaryBehind)
{
    TempDir dir;
    write_file(dir / "f.bin", "old content that is longer");
    replace_file_contents(dir / "f.bin", std::string("new\0bytes", 9));
    EXPECT_EQ(read_file(dir / "f.bin"), std::string("new\0bytes", 9));

    int entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(AtomicFile, FailureKeepsTheOldFile)
{
    TempDir dir;
    // A folder in the file's place cannot be replaced by a file.
    std::filesystem::create_directory(dir / "taken");
    EXPECT_THROW(replace_file_contents(dir / "taken", "x"), std::system_error);
    EXPECT_TRUE(std::filesystem::is_directory(dir / "taken"));

    // A parent that is a file.
    write_file(dir / "plain", "keep");
    EXPECT_THROW(replace_file_contents(dir / "plain/child", "x"), std::system_error);
    EXPECT_EQ(read_file(dir / "plain"), "keep");
}

// A save cut short the way a kill or a full disk cuts it: the file size limit is reached half
// way. With SIGXFSZ at its default action the process dies there, in the middle of the save;
// with it ignored the write fails.
struct CutSave {
    const char* name;
    bool killed;
    friend void PrintTo(const CutSave& c, std::ostream* os) { *os << c.name; }
};

class AtomicFileCut : public ::testing::TestWithParam<CutSave> {};

TEST_P(AtomicFileCut, LeavesTheOldFileAndNothingElse)
{
    TempDir dir;
    write_file(dir / "bank.bin", "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit no_core{0, 0}, small{4096, 4096};
        ::setrlimit(RLIMIT_CORE, &no_core);
        ::setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, GetParam().killed ? SIG_DFL : SIG_IGN);
        try {
            replace_file_contents(dir / "bank.bin", std::string(512 * 1024, 'n'));
        } catch (const std::system_error&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (GetParam().killed) {
        ASSERT_TRUE(WIFSIGNALED(status));
        EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    } else {
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1); // reported
    }
    EXPECT_EQ(read_file(dir / "bank.bin"), "old");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"bank.bin"});
}

INSTANTIATE_TEST_SUITE_P(Cuts, AtomicFileCut,
                         ::testing::Values(CutSave{"killed", true}, CutSave{"write_refused", false}),
                         [](const ::testing::TestParamInfo<CutSave>& info) { return std::string(info.param.name); });

// A replaced file keeps its permissions but never set-id bits; what a link leads to is not the
// file's business (the link itself is replaced); a new file gets what the umask leaves.
TEST(AtomicFile, ModesOfReplacedAndNewFiles)
{
    TempDir dir;
    const auto mode_of = [](const std::string& path) {
        struct stat st {};
        EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    };
    write_file(dir / "private", "old");
    ::chmod((dir / "private").c_str(), 0600);
    write_file(dir / "setuid", "old");
    ::chmod((dir / "setuid").c_str(), 04755);
    std::filesystem::create_symlink(dir / "setuid", dir / "link");

    const mode_t old_mask = ::umask(077);
    for (const char* name : {"private", "setuid", "link", "new"})
        replace_file_contents(dir / name, "new");
    ::umask(old_mask);

    EXPECT_EQ(mode_of(dir / "private"), 0600u);
    EXPECT_EQ(mode_of(dir / "setuid"), 0755u);
    EXPECT_EQ(mode_of(dir / "link"), 0600u);
    EXPECT_EQ(mode_of(dir / "new"), 0600u);
    EXPECT_FALSE(std::filesystem::is_symlink(dir / "link"));
}

// The temporary beside a file whose name takes all 255 bytes a name may have still fits.
TEST(AtomicFile, ReplacesAFileWithTheLongestName)
{
    TempDir dir;
    const std::string name(255, 'n');
    replace_file_contents(dir / name, "first");
    replace_file_contents(dir / name, "second");
    EXPECT_EQ(read_file(dir / name), "second");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{name});
}

// A new file is put in place only when nothing stands there by then.
TEST(AtomicFile, CommitAsNewNeverReplaces)
{
    TempDir dir;
    FileReplacement file(dir / "report.json");
    file.reserve(65536);
    file.write("{}");
    write_file(dir / "report.json", "came meanwhile");
    try {
        file.commit_as_new();
        FAIL() << "replaced";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), EEXIST);
    }
    EXPECT_EQ(read_file(dir / "report.json"), "came meanwhile");
    EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"report.json"});

    FileReplacement other(dir / "other.json");
    other.reserve(65536);
    other.write("{}");
    other.commit_as_new();
    EXPECT_EQ(read_file(dir / "other.json"), "{}"); // the room taken is not part of it
}

} // namespace
