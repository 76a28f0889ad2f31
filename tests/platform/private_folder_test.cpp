#include "platform/private_folder.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void age(const std::string& path) { fs::last_write_time(path, fs::last_write_time(path) - std::chrono::minutes(2)); }

// A run killed with its folder still there: the next run removes that folder, and only what no
// living process holds.
TEST(PrivateFolder, TheFolderOfAKilledRunGoesWithTheNextRun)
{
    TempDir dir;
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ends without its destructors, as a killed process does.
        auto* folder = new PrivateFolder(dir.path(), "brevolt-update");
        write_file(folder->path() + "/firmware.bin", "copy");
        (void)!::write(pipe_fds[1], folder->path().c_str(), folder->path().size());
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    char name[4096] = {};
    ASSERT_GT(::read(pipe_fds[0], name, sizeof name - 1), 0);
    ::close(pipe_fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    const std::string abandoned = name;
    ASSERT_TRUE(fs::exists(abandoned + "/firmware.bin"));

    std::optional<PrivateFolder> living(std::in_place, dir.path(), "brevolt-update");
    EXPECT_FALSE(fs::exists(abandoned)) << "the next run, at once";
    // Killed while making its folder: the folder is not locked yet under its first name, and
    // goes only once it is older than that moment can be.
    fs::create_directory(dir / "brevolt-update-new-Fresh1");
    fs::create_directory(dir / "brevolt-update-new-Stale1");
    age(dir / "brevolt-update-new-Stale1");
    fs::create_directory(dir / "brevolt-image-Other1");

    PrivateFolder next(dir.path(), "brevolt-update");
    EXPECT_TRUE(fs::exists(living->path()));
    EXPECT_TRUE(fs::exists(dir / "brevolt-update-new-Fresh1"));
    EXPECT_FALSE(fs::exists(dir / "brevolt-update-new-Stale1"));
    EXPECT_TRUE(fs::exists(dir / "brevolt-image-Other1"));

    const std::string gone = living->path();
    living.reset();
    EXPECT_FALSE(fs::exists(gone));
}

} // namespace
