/*
 * Checks that the regular-file check classifies what stands at a path, and that the bounded reader
 * reads only regular files. Each entry of places builds one thing in a temporary folder and states
 * the kind the check must report. Both parameterized tests share that list: a regular file must
 * read, a missing path is Missing, and every other entry is Unusable with a reason. Single tests
 * cover a folder that cannot be entered, the size bound, sparse and /proc files, and a read that
 * fails.
 */
#include "platform/regular_file.h"

#include "tests/support/blocking_guard.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Kind = FileCheck::Kind;

// make builds the entry inside the folder it is given and returns the path to check, so each test
// gets fresh entries.
struct Place {
    const char* name;
    std::function<std::string(const TempDir&)> make; // returns the path to check
    Kind kind;
    friend void PrintTo(const Place& p, std::ostream* os) { *os << p.name; }
};

const Place places[] = {
    {"regular_file",
     [](const TempDir& d) {
         write_file(d / "f", "x");
         return d / "f";
     },
     Kind::Regular},
    {"empty_file",
     [](const TempDir& d) {
         write_file(d / "f", "");
         return d / "f";
     },
     Kind::Regular},
    {"link_to_a_file",
     [](const TempDir& d) {
         write_file(d / "f", "x");
         // The link target is relative, so it resolves inside the folder, next to f.
         fs::create_symlink("f", d / "l");
         return d / "l";
     },
     Kind::Regular},
    {"nothing", [](const TempDir& d) { return d / "absent"; }, Kind::Missing},
    {"folder", [](const TempDir& d) { return d.path(); }, Kind::Unusable},
    {"fifo",
     [](const TempDir& d) {
         make_fifo(d / "p");
         return d / "p";
     },
     Kind::Unusable},
    {"device", [](const TempDir&) { return std::string("/dev/null"); }, Kind::Unusable},
    {"dangling_link",
     [](const TempDir& d) {
         // The target gone is never created, so the link points at nothing. The name itself
         // exists, so this must count as Unusable, not Missing.
         fs::create_symlink("gone", d / "l");
         return d / "l";
     },
     Kind::Unusable},
    {"link_loop",
     [](const TempDir& d) {
         // Each link points at the other, so following a fails with too many levels of symbolic
         // links.
         fs::create_symlink("b", d / "a");
         fs::create_symlink("a", d / "b");
         return d / "a";
     },
     Kind::Unusable},
    {"link_to_a_name_too_long",
     [](const TempDir& d) {
         // A 300-character target is longer than one name component may be on common Linux file
         // systems, so resolving it fails with a name-too-long error.
         fs::create_symlink(std::string(300, 'n'), d / "l");
         return d / "l";
     },
     Kind::Unusable},
    {"link_through_a_file",
     [](const TempDir& d) {
         write_file(d / "f", "x");
         // f is a file, so resolving f/inside fails with not a directory.
         fs::create_symlink("f/inside", d / "l");
         return d / "l";
     },
     Kind::Unusable},
};

class RegularFileCheck : public ::testing::TestWithParam<Place> {};

// Only what is truly not there counts as missing; everything that stands in the way is named.
TEST_P(RegularFileCheck, SaysWhatStandsAtThePath)
{
    TempDir dir;
    const std::string path = GetParam().make(dir);
    const FileCheck check = check_regular_file(path);
    EXPECT_EQ(check.kind, GetParam().kind);
    // why is empty exactly when the kind is Regular or Missing; an Unusable entry must explain
    // itself.
    EXPECT_EQ(check.why.empty(), GetParam().kind != Kind::Unusable) << check.why;
}

// Reading never blocks and never succeeds on anything but a regular file.
TEST_P(RegularFileCheck, ReadsOnlyRegularFiles)
{
    TempDir dir;
    const std::string path = GetParam().make(dir);
    bool threw = false;
    const bool returned = returns_without_blocking_on(path, [&] {
        try {
            read_regular_file(path, 100);
        } catch (const FileReadError& e) {
            threw = true;
            // rfind at position 0 checks that the message starts with the path and a colon.
            EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
        }
    });
    EXPECT_TRUE(returned) << "blocked on " << path;
    // A missing path throws too, so only Regular entries may read without throwing.
    EXPECT_EQ(threw, GetParam().kind != Kind::Regular);
}

INSTANTIATE_TEST_SUITE_P(Places, RegularFileCheck, ::testing::ValuesIn(places),
                         [](const ::testing::TestParamInfo<Place>& info) { return std::string(info.param.name); });

TEST(RegularFileCheck, AFolderThatCannotBeEnteredIsNotMissing)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the super-user enters every folder";
    TempDir dir;
    fs::create_directory(dir / "closed");
    write_file(dir / "closed/f", "x");
    fs::create_symlink("closed/f", dir / "l");
    // With no permissions the link cannot be resolved through the folder. Access is restored right
    // after the check so the temporary folder can still be removed.
    fs::permissions(dir / "closed", fs::perms::none);
    const FileCheck check = check_regular_file(dir / "l");
    fs::permissions(dir / "closed", fs::perms::owner_all);
    EXPECT_EQ(check.kind, Kind::Unusable);
}

TEST(ReadRegularFile, ReadsTheWholeFileUpToTheBound)
{
    TempDir dir;
    // Passing the length keeps the embedded NUL, where a plain literal would end.
    const std::string bytes("a\0b\xff", 4);
    write_file(dir / "f", bytes);
    EXPECT_EQ(read_regular_file(dir / "f", 4), bytes);
    // A bound one byte short of the 4-byte file makes the read throw.
    EXPECT_THROW(read_regular_file(dir / "f", 3), FileReadError);
}

TEST(ReadRegularFile, AHugeSparseFileIsRefusedBeforeItIsRead)
{
    TempDir dir;
    write_file(dir / "big", "");
    // 3 << 30 bytes is 3 GiB of holes, far beyond the 1 << 20 = 1048576 bound named in the
    // expected message.
    fs::resize_file(dir / "big", std::uintmax_t{3} << 30);
    try {
        read_regular_file(dir / "big", 1 << 20);
        ADD_FAILURE() << "read a file larger than the bound";
    } catch (const FileReadError& e) {
        EXPECT_EQ(e.why(), "larger than 1048576 bytes");
    }
}

// Files of /proc say they are empty and still hold bytes.
TEST(ReadRegularFile, ReadsFilesThatUnderstateTheirSize)
{
    const std::string status = read_regular_file("/proc/self/status", 1 << 20);
    EXPECT_NE(status.find("Name:"), std::string::npos);
    // Ten bytes is less than the status file holds, so the reader must count the bytes it reads,
    // not the stated size of zero.
    EXPECT_THROW(read_regular_file("/proc/self/status", 10), FileReadError);
}

TEST(ReadRegularFile, AReadErrorIsRaisedNamingTheFile)
{
    // Reading the process's own memory from address 0 fails with an I/O error.
    try {
        read_regular_file("/proc/self/mem", 1 << 20);
        ADD_FAILURE() << "no error";
    } catch (const FileReadError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("/proc/self/mem: ", 0), 0u) << e.what();
    }
}

} // namespace
