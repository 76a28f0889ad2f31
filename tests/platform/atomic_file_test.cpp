#include "atomic_file.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <system_error>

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

} // namespace
