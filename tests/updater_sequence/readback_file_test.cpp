/*
 * Tests ReadbackFile, which makes a new file for read-back bytes at a wanted path, and
 * compare_readback, which reads such a file through its descriptor. Whatever already stands at the
 * wanted name is never opened, written or removed; the new file takes a name of the same shape
 * with a "-" part before the extension. A folder that refuses the file sends it to the fallback
 * folder, and construction throws std::system_error if that refuses too. The file goes with the
 * object, but only while it is still the file the object made.
 */
#include "tests/support/blocking_guard.h"
#include "tests/support/temp_dir.h"
#include "updater/sequence/compare_files.h"
#include "updater/sequence/readback_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// What stands at the wanted name before the read-back is made: it is never opened, never
// written and never removed, and the read-back gets a name of the same shape of its own.
struct Planted {
    const char* name;
    // Puts something at the wanted path before the ReadbackFile is made; victim is the file that a
    // planted link points at.
    void (*plant)(const std::string& at, const std::string& victim);
};

class ReadbackFilePlanted : public testing::TestWithParam<Planted> {};

TEST_P(ReadbackFilePlanted, IsNeverOpenedAndStaysAsItWas)
{
    TempDir dir;
    const std::string victim = dir / "victim";
    write_file(victim, "precious");
    const std::string wanted = dir / "bank.binParGen_2026121512000.b79";
    GetParam().plant(wanted, victim);
    // symlink_status does not follow a link, so the kind recorded is that of the planted entry
    // itself, and the last checks see a link that was replaced even when its target is untouched.
    const auto before = fs::symlink_status(wanted).type();

    std::string made;
    // A fifo with no reader can hang an open for writing, so the body runs inside
    // returns_without_blocking_on and the test expects it to return true.
    EXPECT_TRUE(returns_without_blocking_on(wanted, [&] {
        ReadbackFile file(wanted, dir / "fallback");
        made = file.path();
        // Writing through fd() shows the made file is open for writing; if it were the planted
        // entry, these bytes would reach the victim or the fifo.
        ASSERT_EQ(::write(file.fd(), "device data", 11), 11);
    }));
    EXPECT_NE(made, wanted);
    EXPECT_TRUE(made.starts_with(dir / "bank.binParGen_2026121512000-")) << made;
    EXPECT_TRUE(made.ends_with(".b79")) << made;
    EXPECT_FALSE(fs::exists(made)); // gone with the object
    // The planted entry keeps its kind and the victim behind a link keeps its bytes, so nothing
    // followed the link.
    EXPECT_EQ(fs::symlink_status(wanted).type(), before);
    EXPECT_EQ(read_file(victim), "precious");
}

INSTANTIATE_TEST_SUITE_P(
    Things, ReadbackFilePlanted,
    testing::Values(Planted{"link_to_another_file",
                            [](const std::string& at, const std::string& victim) { fs::create_symlink(victim, at); }},
                    Planted{"dangling_link",
                            [](const std::string& at, const std::string& victim) {
                                // The link's target does not exist, so an open that followed the
                                // link and created its target would make the victim's .new file.
                                fs::create_symlink(victim + ".new", at);
                            }},
                    Planted{"fifo", [](const std::string& at, const std::string&) { make_fifo(at); }},
                    Planted{"file", [](const std::string& at, const std::string&) { write_file(at, "someone's"); }}),
    [](const testing::TestParamInfo<Planted>& info) { return std::string(info.param.name); });

// Nothing stands at the name, so the first object takes it; the second finds the first one's file
// and takes another name, and each descriptor writes only to its own file.
TEST(ReadbackFile, TwoAtTheSameNameGetTwoFiles)
{
    TempDir dir;
    const std::string wanted = dir / "USB2026121512000.b79";
    ReadbackFile first(wanted, {});
    ReadbackFile second(wanted, {});
    EXPECT_EQ(first.path(), wanted);
    EXPECT_NE(second.path(), wanted);
    ASSERT_EQ(::write(first.fd(), "AAAA", 4), 4);
    ASSERT_EQ(::write(second.fd(), "BB", 2), 2);
    EXPECT_EQ(read_file(first.path()), "AAAA");
    EXPECT_EQ(read_file(second.path()), "BB");
}

TEST(ReadbackFile, AFolderThatRefusesSendsItToTheFallback)
{
    TempDir dir;
    fs::create_directories(dir / "tmp");
    std::optional<ReadbackFile> file;
    // The wanted folder does not exist, so the file is made in the fallback folder under the same
    // file name.
    file.emplace(dir / "no-such-folder/USB1.b79", dir / "tmp");
    EXPECT_EQ(file->path(), dir / "tmp/USB1.b79");
    // Resetting the optional destroys the object, which removes its file and leaves the fallback
    // folder empty.
    file.reset();
    EXPECT_TRUE(fs::is_empty(dir / "tmp"));

    // With neither folder usable, construction throws rather than giving an object without a file.
    EXPECT_THROW(ReadbackFile(dir / "no-such-folder/USB1.b79", dir / "neither"), std::system_error);
}

TEST(ReadbackFile, ASameNamedFileOfAnotherHandIsNotRemoved)
{
    TempDir dir;
    const std::string wanted = dir / "USB1.b79";
    {
        ReadbackFile file(wanted, {});
        // The made file is removed and another is written at the same path while the object lives;
        // destroying the object must leave that newcomer in place.
        fs::remove(wanted);
        write_file(wanted, "put there meanwhile");
    }
    EXPECT_EQ(read_file(wanted), "put there meanwhile");
}

// The comparison reads the read-back through its descriptor and says where it differs.
TEST(CompareReadback, NamesTheFirstDifference)
{
    TempDir dir;
    const std::string source = dir / "source";
    // The source has 461 bytes: 450 of 'a', one 'b' at offset 450, then 10 of 'c'.
    write_file(source, std::string(450, 'a') + "b" + std::string(10, 'c'));
    struct Case {
        const char* name;
        std::string read_back;
        bool equal;
        std::uint64_t offset;
        int device_byte;
        int file_byte;
    };
    // A read-back longer than the source but equal over its length counts as equal; one that ends
    // early reports device_byte -1 at the offset where it ends, with the source's byte there.
    for (const Case& c :
         {Case{"equal_and_longer", std::string(450, 'a') + "b" + std::string(10, 'c') + "zz", true, 0, -1, -1},
          Case{"differs_in_the_third_piece", std::string(450, 'a') + "X" + std::string(10, 'c'), false, 450, 'X', 'b'},
          Case{"ends_early", std::string(300, 'a'), false, 300, -1, 'a'}}) {
        SCOPED_TRACE(c.name);
        // Made anew on each pass at the same name; the object of the pass before was destroyed at
        // the end of its body and took its file with it, so the name is free again.
        ReadbackFile back(dir / "back.b79", {});
        ASSERT_EQ(::write(back.fd(), c.read_back.data(), c.read_back.size()), static_cast<ssize_t>(c.read_back.size()));
        const ReadbackComparison r = compare_readback(source, back.fd());
        EXPECT_EQ(r.equal, c.equal);
        if (!c.equal) {
            EXPECT_EQ(r.offset, c.offset);
            EXPECT_EQ(r.device_byte, c.device_byte);
            EXPECT_EQ(r.file_byte, c.file_byte);
        }
    }
}

} // namespace
