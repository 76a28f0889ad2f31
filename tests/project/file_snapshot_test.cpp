/*
 * Tests that a FileSnapshot reports changed() from what is on disk compared with what was there
 * when it was taken: the bytes, whether the file exists, and whether it is still a file. Each
 * parameterized case writes an optional starting content, takes the snapshot, runs one step
 * against the path, then compares changed() with the expected answer. Equal modification times are
 * not enough to call a file unchanged. A FIFO put in the file's place must be reported without the
 * call hanging. The overwrite question must show the path exactly as given.
 */
#include "project/file_snapshot.h"
#ifndef _WIN32 // FIFOs: Linux only
#include "tests/support/blocking_guard.h"
#endif
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

namespace {

struct ChangeCase {
    const char* name;
    // gtest prints a case by its name rather than by the bytes of its fields.
    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
    std::optional<std::string> before; // the file's content when the snapshot is taken; none: no file
    // Runs between taking the snapshot and asking it, and is given the watched path.
    std::function<void(const std::string& path)> meanwhile;
    // The answer changed() must give after meanwhile has run.
    bool changed;
};

class FileSnapshotChange : public testing::TestWithParam<ChangeCase> {
protected:
    TempDir dir;
    // gtest builds a new fixture for each test, so each case gets its own TempDir and path.
    std::string path = dir / "ParGen.xml";
};

TEST_P(FileSnapshotChange, IsToldByTheBytes)
{
    // With no starting content nothing is written, so the snapshot is taken of a path with no
    // file.
    if (GetParam().before)
        write_file(path, *GetParam().before);
    // Taken after the starting write and before meanwhile, so it records the state the case starts
    // from.
    const FileSnapshot snapshot(path);
    GetParam().meanwhile(path);
    EXPECT_EQ(snapshot.changed(), GetParam().changed);
    // path() must return the path the snapshot was built with.
    EXPECT_EQ(snapshot.path(), path);
}

// Its replacement in OtherBytesOfTheSameLength changes only the digit 10 to 11, so the size stays
// the same.
const std::string Saved = "<Par_Gen><CANopen_ID>10</CANopen_ID></Par_Gen>";

INSTANTIATE_TEST_SUITE_P(
    Files, FileSnapshotChange,
    testing::Values(
        ChangeCase{"Untouched", Saved, [](const std::string&) {}, false},
        ChangeCase{"StillMissing", std::nullopt, [](const std::string&) {}, false},
        // Two saves within one second share their modification time; the bytes tell them apart.
        ChangeCase{"OtherBytesOfTheSameLength", Saved,
                   [](const std::string& p) { write_file(p, "<Par_Gen><CANopen_ID>11</CANopen_ID></Par_Gen>"); }, true},
        ChangeCase{"RewrittenWithTheSameBytes", Saved, [](const std::string& p) { write_file(p, Saved); }, false},
        ChangeCase{"AppearedSinceItWasMissing", std::nullopt, [](const std::string& p) { write_file(p, ""); }, true},
        ChangeCase{"Removed", Saved, [](const std::string& p) { std::filesystem::remove(p); }, true},
        ChangeCase{"AFolderNow", Saved,
                   [](const std::string& p) {
                       // The file is removed first, because a directory cannot be created where
                       // the file still stands.
                       std::filesystem::remove(p);
                       std::filesystem::create_directory(p);
                   },
                   true}),
    [](const testing::TestParamInfo<ChangeCase>& info) { return std::string(info.param.name); });

#ifndef _WIN32 // a FIFO has no counterpart on Windows
// Opening a FIFO for reading blocks until a writer opens it. changed() must detect that the file
// was replaced without waiting for a writer that never comes.
TEST(FileSnapshot, AFifoInThePlaceOfTheFileIsNeverWaitedOn)
{
    TempDir dir;
    const std::string path = dir / "RPDOs.xml";
    write_file(path, "<RPDO/>");
    const FileSnapshot snapshot(path);
    std::filesystem::remove(path);
    make_fifo(path);
    bool changed = false;
    // The result is captured by reference, because the helper only runs the call and reports
    // whether it returned.
    EXPECT_TRUE(returns_without_blocking_on(path, [&] { changed = snapshot.changed(); }));
    EXPECT_TRUE(changed);
}
#endif

// The path, spaces included, starts the question unchanged, and a fixed sentence follows it.
TEST(FileSnapshot, QuestionNamesTheFile)
{
    EXPECT_EQ(changed_on_disk_question("PROJECTS/Line 3/ParGen.xml"),
              "PROJECTS/Line 3/ParGen.xml was changed on disk after this dialog opened it. Overwrite it with what this "
              "dialog shows?");
}

} // namespace
