#include "platform/appended_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// Each record goes at the end, of a new file or of one a shift began earlier.
TEST(AppendedFile, AddsEachRecordAtTheEnd)
{
    TempDir dir;
    {
        AppendedFile log(dir / "shift.jsonl", {});
        log.append("{\"n\":1}\n");
        EXPECT_EQ(read_file(dir / "shift.jsonl"), "{\"n\":1}\n") << "on the disk before the next";
        log.append("{\"n\":2}\n");
    }
    AppendedFile again(dir / "shift.jsonl", {});
    again.append("{\"n\":3}\n");
    EXPECT_EQ(read_file(dir / "shift.jsonl"), "{\"n\":1}\n{\"n\":2}\n{\"n\":3}\n");
}

// A record an earlier run left cut (killed, or a power failure, in the middle of it) stays,
// but the next begins a line of its own.
TEST(AppendedFile, ALineLeftCutIsNotContinued)
{
    TempDir dir;
    write_file(dir / "shift.jsonl", "{\"n\":1}\n{\"n\":");
    AppendedFile log(dir / "shift.jsonl", {});
    log.append("{\"n\":3}\n");
    log.append("{\"n\":4}\n");
    EXPECT_EQ(read_file(dir / "shift.jsonl"), "{\"n\":1}\n{\"n\":\n{\"n\":3}\n{\"n\":4}\n");
}

// A folder and one of the run's inputs are refused when the log is named, and stay as they are.
TEST(AppendedFile, RefusesAFolderAndAnInput)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "folder");
    write_file(dir / "fw.sim", "firmware");
    try {
        AppendedFile log(dir / "folder", {});
        FAIL() << "a folder taken";
    } catch (const OutputFile::Refused& e) {
        EXPECT_EQ(std::string(e.what()), "is a folder, not a regular file");
    }
    try {
        AppendedFile log(dir / "fw.sim", {{dir / "fw.sim", "the firmware file"}});
        FAIL() << "an input taken";
    } catch (const OutputFile::Refused& e) {
        EXPECT_EQ(std::string(e.what()), "is the firmware file " + dir / "fw.sim" + " of this run");
    }
    EXPECT_EQ(read_file(dir / "fw.sim"), "firmware");
}

} // namespace
