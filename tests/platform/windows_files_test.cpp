// What threatens a Windows user's files, where Linux has FIFOs and planted links: a read-only
// file, a file another program holds open without sharing, names beyond the system's code page,
// names Windows keeps for devices.

#include "platform/atomic_file.h"
#include "platform/entry_status.h"
#include "platform/folder_moves.h"
#include "platform/output_file.h"
#include "platform/private_folder.h"
#include "platform/regular_file.h"
#include "platform/utf8_path.h"
#include "platform/win32/wide_text.h"
#include "tests/support/held_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include <windows.h>

namespace {

// Sets read-only as the file's only attribute, converting the UTF-8 path to wide characters; the
// call's result is not checked.
void make_read_only(const std::string& path)
{
    SetFileAttributesW(wide_from_utf8(path).c_str(), FILE_ATTRIBUTE_READONLY);
}

const std::string unicode_name = "fw-\xC3\xBC\xE2\x82\xAC.bin"; // fw-ü€.bin

TEST(WindowsFiles, UnicodeNamesAreReadAndReplacedWhole)
{
    TempDir dir;
    // The folder name holds non-ASCII characters; utf8_path converts it for std::filesystem.
    const std::string folder = dir / "Linea 3 \xE2\x80\x93 D\xC3\xBCsseldorf";
    ASSERT_TRUE(std::filesystem::create_directory(utf8_path(folder)));
    const std::string file = folder + "\\" + unicode_name;
    replace_file_contents(file, "first");
    // Replacing twice checks that an existing file is replaced, not only created.
    replace_file_contents(file, "second, longer");
    EXPECT_EQ(read_regular_file(file, 100), "second, longer");
    EXPECT_EQ(entry_status(file).kind, EntryStatus::Kind::Regular);
    EXPECT_TRUE(check_regular_file(file).regular());
    // Exactly the one file, under its own name: no temporary left beside it.
    int entries = 0;
    // Listing the folder shows that the replacement left no temporary file, and that the name
    // converts back to the same UTF-8.
    for (const auto& entry : std::filesystem::directory_iterator(utf8_path(folder))) {
        EXPECT_EQ(path_utf8(entry.path().filename()), unicode_name);
        ++entries;
    }
    EXPECT_EQ(entries, 1);

    PrivateFolder inside(folder, "brevolt-run");
    EXPECT_TRUE(is_folder(inside.path()));
}

TEST(WindowsFiles, AReadOnlyFileIsNeverReplaced)
{
    TempDir dir;
    const std::string file = dir / "report.json";
    write_file(file, "keep");
    make_read_only(file);
    // Replacing a read-only file fails with a system_error, and the content stays.
    EXPECT_THROW(replace_file_contents(file, "new"), std::system_error);
    EXPECT_EQ(read_file(file), "keep");
    EXPECT_THROW(OutputFile(file, true, {}, 16), OutputFile::Refused); // known before any work
    EXPECT_EQ(read_file(file), "keep");
    EXPECT_EQ(read_regular_file(file, 100), "keep"); // still read as it is
}

// A folder where the file goes is named as the reason, not taken for a refused access.
TEST(WindowsFiles, AFolderInTheFilesPlaceIsTheReasonAndStays)
{
    TempDir dir;
    const std::string file = dir / "Brevolt.xml";
    ASSERT_TRUE(std::filesystem::create_directory(utf8_path(file)));
    try {
        replace_file_contents(file, "x");
        FAIL() << "a folder was replaced by a file";
    } catch (const std::system_error& e) {
        // The error code must be is_a_directory, not a permission error, and the folder is left in
        // place.
        EXPECT_EQ(e.code(), std::errc::is_a_directory) << e.what();
    }
    EXPECT_EQ(entry_status(file).kind, EntryStatus::Kind::Folder);
}

TEST(WindowsFiles, AFileAnotherProgramHoldsIsReportedSoAndKept)
{
    TempDir dir;
    const std::string file = dir / "bank.bin";
    write_file(file, "image");
    const HeldFile other(file);
    // Stops the test if the other handle could not be taken, since the rest presumes the file is
    // held.
    ASSERT_TRUE(other.held());
    try {
        read_regular_file(file, 100);
        FAIL() << "a held file was read";
    } catch (const FileReadError& e) {
        // why holds the reason on its own and is compared whole.
        EXPECT_EQ(e.why(), "another program holds it open");
    }
    EXPECT_THROW(replace_file_contents(file, "new"), std::system_error);
}

TEST(WindowsFiles, AMoveNeverReplacesAndAFolderOrDeviceIsNoRegularFile)
{
    TempDir dir;
    write_file(dir / "a", "a");
    write_file(dir / "b", "b");
    // rename_without_replacing returns an errno value, 0 on success; an existing target gives
    // EEXIST and keeps its content.
    EXPECT_EQ(rename_without_replacing(dir / "a", dir / "b"), EEXIST);
    EXPECT_EQ(read_file(dir / "b"), "b");
    EXPECT_EQ(rename_without_replacing(dir / "a", dir / "c"), 0);
    EXPECT_EQ(read_file(dir / "c"), "a");

    EXPECT_EQ(check_regular_file(dir.path()).why, "not a regular file but a folder");
    // NUL is a reserved device name on Windows, so it is reported as a device rather than as
    // missing.
    EXPECT_EQ(check_regular_file("NUL").why, "not a regular file but a device");
    EXPECT_TRUE(check_regular_file(dir / "missing").missing());
    EXPECT_EQ(entry_status(dir.path()).what, "a folder");
    try {
        OutputFile("NUL", true, {}, 16);
        FAIL() << "NUL taken for an output file";
    } catch (const OutputFile::Refused& e) {
        EXPECT_STREQ(e.what(), "is a device, not a regular file");
    }
}

// Every way an output file can fail on Windows is known when it is named, before the work that
// fills it: nothing is left for the end but a disk that changes meanwhile.
struct RefusedOutputCase {
    const char* name;
    const char* file; // in the test's folder
    bool replace;
    const char* refusal; // what the refusal says, in part
    bool read_only = false; // the file stands there, read-only
    bool held = false; // the file stands there, held open by another program
    bool folder = false; // a folder of that name stands there
    friend void PrintTo(const RefusedOutputCase& c, std::ostream* os) { *os << c.name; }
};

class RefusedOutput : public ::testing::TestWithParam<RefusedOutputCase> {};

TEST_P(RefusedOutput, IsRefusedWhenNamedAndLeftAsItWas)
{
    const RefusedOutputCase& c = GetParam();
    TempDir dir;
    const std::string path = dir / c.file;
    // Setup runs in order: a folder, then the file's content, then the read-only attribute, then
    // the other program's hold, which needs the file to exist.
    if (c.folder) {
        ASSERT_TRUE(std::filesystem::create_directory(utf8_path(path)));
    }
    if (c.read_only || c.held)
        write_file(path, "keep");
    if (c.read_only)
        make_read_only(path);
    // Held in an optional so the hold can be released before the content is checked.
    std::optional<HeldFile> other;
    if (c.held) {
        other.emplace(path);
        ASSERT_TRUE(other->held());
    }
    try {
        // Construction alone must refuse; reaching the next line means the path was accepted.
        OutputFile output(path, c.replace, {}, 4096);
        FAIL() << path << " taken for an output file";
    } catch (const OutputFile::Refused& e) {
        EXPECT_NE(std::string(e.what()).find(c.refusal), std::string::npos) << e.what();
        EXPECT_FALSE(e.taken()) << "--force would not help";
    }
    // The hold is released first, so read_file can open the file.
    other.reset();
    // Only the cases that wrote keep check it; the folder and name cases have no file to compare.
    if (c.read_only || c.held) {
        EXPECT_EQ(read_file(path), "keep");
    }
}

// Windows treats con as a device name even with an extension, and drops a trailing dot or blank
// from a name, so these names would not reach the file named. missing_folder expects a colon, with
// the reason after it.
INSTANTIATE_TEST_SUITE_P(
    WindowsFiles, RefusedOutput,
    ::testing::Values(
        RefusedOutputCase{.name = "read_only_replaced",
                          .file = "report.json",
                          .replace = true,
                          .refusal = "is read-only, and Windows keeps it from being replaced",
                          .read_only = true},
        RefusedOutputCase{.name = "read_only_not_replaced",
                          .file = "report.json",
                          .replace = false,
                          .refusal = "is read-only",
                          .read_only = true},
        RefusedOutputCase{.name = "held_open",
                          .file = "report.json",
                          .replace = true,
                          .refusal = "is held open by another program",
                          .held = true},
        RefusedOutputCase{
            .name = "folder", .file = "report.json", .replace = true, .refusal = "is a folder", .folder = true},
        RefusedOutputCase{.name = "missing_folder",
                          .file = "missing\\report.json",
                          .replace = true,
                          .refusal = "cannot be written there: "},
        RefusedOutputCase{.name = "device_with_extension",
                          .file = "con.json",
                          .replace = true,
                          .refusal = "Windows keeps for its devices"},
        RefusedOutputCase{
            .name = "trailing_dot", .file = "report.json.", .replace = true, .refusal = "Windows drops from a name"},
        RefusedOutputCase{
            .name = "trailing_blank", .file = "report.json ", .replace = true, .refusal = "Windows drops from a name"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsFiles, ANewOutputNeverReplacesAFileThatAppearedMeanwhile)
{
    TempDir dir;
    const std::string file = dir / "out.json";
    // replace is false and no file exists yet, so construction succeeds.
    OutputFile output(file, false, {}, 16);
    write_file(file, "theirs");
    // The check is made again at commit: a file that appeared after construction makes commit
    // throw, and that file is kept.
    EXPECT_THROW(output.commit("ours"), std::system_error);
    EXPECT_EQ(read_file(file), "theirs");
}

} // namespace
