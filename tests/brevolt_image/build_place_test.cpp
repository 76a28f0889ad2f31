/*
 * Checks that "build" refuses each unusable project folder without touching the disk. Each Place
 * makes its bad folder inside a fresh TempDir, and the test lists the whole tree before the run.
 * It then runs brevolt_image, expects exit status 1, an empty stdout and one exact stderr line,
 * and lists the tree again.
 */
#include "tests/brevolt_image/image_program.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// A project folder that cannot take an image, and the reason build must give.
struct Place {
    const char* name;
    std::function<std::string(const TempDir&)> make; // returns the project folder to build
    std::string reason;
    // Prints only the name, so gtest shows a readable label for a Place instead of the bytes of
    // its std::function.
    friend void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }
};

// Lists every path under folder in sorted order, so two listings compare equal regardless of the
// order the directory iterator yields entries.
std::vector<std::string> tree(const std::string& folder)
{
    std::vector<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        entries.push_back(e.path().string());
    std::sort(entries.begin(), entries.end());
    return entries;
}

class BuildPlace : public testing::TestWithParam<Place> {};

TEST_P(BuildPlace, IsRefusedWithItsTrueReasonAndNothingLeftBehind)
{
    TempDir dir;
    const std::string project = GetParam().make(dir);
    const std::vector<std::string> before = tree(dir.path());
    // The snapshot is taken after make has run, so only what build itself creates or removes can
    // change the tree.
    const ProgramRun run = brevolt_image({"build", project});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.out, "");
    // The message is matched in full: tool name, the project path exactly as passed, the reason,
    // then one newline.
    EXPECT_EQ(run.err, "brevolt-image: " + project + ": " + GetParam().reason + "\n");
    // An unchanged tree shows that build made no image folder or other file before refusing.
    EXPECT_EQ(tree(dir.path()), before);
}

// The PathTooLong case is never created on disk: its length is the TempDir path, one separator and
// the 'p's, 5030 in all. For a 30-character TempDir path that is 4999 'p's.
INSTANTIATE_TEST_SUITE_P(
    Places, BuildPlace,
    testing::Values(
        Place{"FifoAtBin",
              [](const TempDir& d) {
                  // The project folder exists, but P/bin is a named pipe, so the image's folder
                  // cannot be made there.
                  fs::create_directory(d / "P");
                  ::mkfifo((d / "P/bin").c_str(), 0600);
                  return d / "P";
              },
              "has a bin that is a FIFO, not a folder: move it away so that the image's folder can be made"},
        Place{"FileAtBin",
              [](const TempDir& d) {
                  fs::create_directory(d / "P");
                  write_file(d / "P/bin", "");
                  return d / "P";
              },
              "has a bin that is a file, not a folder: move it away so that the image's folder can be made"},
        Place{"PathTooLong", [](const TempDir& d) { return d / std::string(5030 - d.path().size() - 1, 'p'); },
              "cannot be looked at: File name too long"},
        Place{"FileAsProject",
              [](const TempDir& d) {
                  // The project path names a plain file rather than a folder.
                  write_file(d / "P", "");
                  return d / "P";
              },
              "is a file, not a folder"},
        Place{"Missing", [](const TempDir& d) { return d / "P"; }, "no such project folder"}),
    [](const testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

} // namespace
