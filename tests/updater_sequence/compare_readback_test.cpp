/*
 * Checks compare_readback on byte spans: whether they are equal, a length taken from the file, and
 * the count of differing bytes, plus for a mismatch the first offset and the file's and the
 * device's byte there. Read-back bytes past the file's length are ignored, and each file byte with
 * no read-back byte counts as differing, with device_byte -1.
 */
#include "updater/sequence/compare_readback.h"

#include <gtest/gtest.h>

#include <ostream>
#include <span>
#include <string>

namespace {

std::string bytes(std::size_t n, char seed)
{
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += static_cast<char>(seed + static_cast<char>(i * 7));
    return s;
}

std::string changed_at(std::string s, std::size_t i)
{
    s[i] = static_cast<char>(s[i] ^ 0x01);
    return s;
}

// Views the string's bytes as unsigned without copying; the span is valid only while s lives.
std::span<const std::uint8_t> as_bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

struct Case {
    const char* name;
    std::string file;
    std::string read_back;
    bool equal;
    std::uint64_t offset; // where they first differ
    int device_byte; // there; -1 when the read-back ended
    std::uint64_t differing;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class CompareReadback : public ::testing::TestWithParam<Case> {};

TEST_P(CompareReadback, ComparesOverTheFilesLengthAndCountsWhatDiffers)
{
    const Case& c = GetParam();
    const ReadbackComparison r = compare_readback(as_bytes(c.file), as_bytes(c.read_back));
    EXPECT_EQ(r.equal, c.equal);
    EXPECT_EQ(r.length, c.file.size());
    EXPECT_EQ(r.differing, c.differing);
    // Offset and bytes are checked only on a mismatch, since the equal cases give no position.
    if (!c.equal) {
        EXPECT_EQ(r.offset, c.offset);
        EXPECT_EQ(r.file_byte, static_cast<unsigned char>(c.file[c.offset]));
        EXPECT_EQ(r.device_byte, c.device_byte);
    }
}

// changed_twice flips bytes 449 and 7, so the offset is the first of them, 7, and differing is 2;
// read_back_empty over a 5-byte file gives offset 0, device_byte -1 and differing 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareReadback,
    ::testing::Values(Case{"same", bytes(1000, 'a'), bytes(1000, 'a'), true, 0, 0, 0},
                      Case{"read_back_padded_to_whole_blocks", bytes(200, 'a'), bytes(200, 'a') + std::string(56, '\0'),
                           true, 0, 0, 0},
                      Case{"empty_file", "", bytes(10, 'x'), true, 0, 0, 0},
                      Case{"empty_file_empty_back", "", "", true, 0, 0, 0},
                      Case{"changed_in_first_block", bytes(1000, 'a'), changed_at(bytes(1000, 'a'), 3), false, 3,
                           static_cast<unsigned char>(changed_at(bytes(1000, 'a'), 3)[3]), 1},
                      Case{"changed_twice", bytes(450, 'a'), changed_at(changed_at(bytes(450, 'a'), 449), 7), false, 7,
                           static_cast<unsigned char>(changed_at(bytes(450, 'a'), 7)[7]), 2},
                      Case{"read_back_too_short", bytes(450, 'a'), bytes(449, 'a'), false, 449, -1, 1},
                      Case{"read_back_empty", bytes(5, 'a'), "", false, 0, -1, 5}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
