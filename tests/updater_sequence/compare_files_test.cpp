/*
 * Checks Compare_Files on files written into a temporary folder: each case gives a source and a
 * read-back, and the test expects the result, the read-back removed and the source kept. The cases
 * show that bytes past the source's length are ignored, that a shorter read-back differs, and that
 * a missing file or a FIFO in either place differs without blocking.
 */
#include "tests/support/blocking_guard.h"
#include "tests/support/temp_dir.h"
#include "updater/sequence/compare_files.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Bytes stepping by 7 from seed and wrapping in char, e.g. seed 'a' gives 'a', 'h', 'o', so
// neighbouring bytes differ.
std::string bytes(std::size_t n, char seed)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>(seed + static_cast<char>(i * 7));
    return s;
}

struct Case {
    const char* name;
    std::string source;
    std::string read_back;
    bool equal;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class CompareFiles : public ::testing::TestWithParam<Case> {};

TEST_P(CompareFiles, ComparesOverTheSourceLengthAndDeletesTheReadBack)
{
    const Case& c = GetParam();
    TempDir dir;
    write_file(dir / "source.bin", c.source);
    write_file(dir / "back.b79", c.read_back);
    EXPECT_EQ(Compare_Files(dir / "source.bin", dir / "back.b79"), c.equal);
    EXPECT_FALSE(file_exists(dir / "back.b79"));
    EXPECT_TRUE(file_exists(dir / "source.bin"));
}

// Flips the lowest bit of byte i, so the copy differs in exactly that byte; i must be below the
// size.
std::string changed_at(std::string s, std::size_t i)
{
    s[i] = static_cast<char>(s[i] ^ 0x01);
    return s;
}

// In read_back_padded_to_whole_blocks, 56 zero bytes follow 200 equal bytes and still compare
// equal, because only the source's 200 bytes are compared; an empty source equals any read-back.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareFiles,
    ::testing::Values(Case{"same", bytes(1000, 'a'), bytes(1000, 'a'), true},
                      Case{"read_back_padded_to_whole_blocks", bytes(200, 'a'), bytes(200, 'a') + std::string(56, '\0'),
                           true},
                      Case{"empty_source", "", bytes(10, 'x'), true}, Case{"empty_source_empty_back", "", "", true},
                      Case{"changed_in_first_block", bytes(1000, 'a'), changed_at(bytes(1000, 'a'), 3), false},
                      Case{"changed_in_last_short_block", bytes(450, 'a'), changed_at(bytes(450, 'a'), 449), false},
                      Case{"read_back_too_short", bytes(450, 'a'), bytes(449, 'a'), false},
                      Case{"read_back_empty", bytes(5, 'a'), "", false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CompareFilesMissing, AFileThatCannotBeOpenedDiffersAndTheReadBackStillGoes)
{
    TempDir dir;
    write_file(dir / "back.b79", "x");
    EXPECT_FALSE(Compare_Files(dir / "missing.bin", dir / "back.b79"));
    EXPECT_FALSE(file_exists(dir / "back.b79"));
    write_file(dir / "source.bin", "x");
    // With the read-back missing the result is false as well.
    EXPECT_FALSE(Compare_Files(dir / "source.bin", dir / "missing.b79"));
}

// A FIFO in place of either file differs at once; nothing waits for a writer.
TEST(CompareFilesSpecial, AFifoDiffersWithoutWaiting)
{
    TempDir dir;
    write_file(dir / "source.bin", "x");
    make_fifo(dir / "fifo");
    // Starts true, so a false afterwards can only come from the call.
    bool equal = true;
    EXPECT_TRUE(
        returns_without_blocking_on(dir / "fifo", [&] { equal = Compare_Files(dir / "fifo", dir / "back.b79"); }));
    EXPECT_FALSE(equal);

    equal = true;
    EXPECT_TRUE(
        returns_without_blocking_on(dir / "fifo", [&] { equal = Compare_Files(dir / "source.bin", dir / "fifo"); }));
    EXPECT_FALSE(equal);
}

} // namespace
