/*
 * Checks the frame encoders and the acknowledgement check on plain byte buffers, with no line
 * involved. put_hex_field writes a value as a fixed count of upper-case hex digits; the frame
 * builders join such fields, the data's digit pairs, their XOR checksum and a carriage return, and
 * return the frame's length. is_acknowledgement looks only at offsets three to six of an answer.
 */
#include "updater/link/frames.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Views n raw bytes as a string so they compare directly with the expected text.
std::string text(const std::uint8_t* p, std::size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

TEST(HexField, FixedWidthUpperCaseMostSignificantFirst)
{
    struct Case {
        std::uint32_t value;
        int width;
        const char* expected;
    } cases[] = {
        {0x00, 2, "00"}, {0x03F000, 6, "03F000"}, {0xABCDEF, 6, "ABCDEF"},  {0x80, 4, "0080"}, {0x4000, 6, "004000"},
        {0x03, 2, "03"}, {0xFF, 2, "FF"},         {0x1234567, 6, "234567"}, // only what the field holds
    };
    for (const Case& c : cases) {
        // Zeroed and wider than the widest field, six digits.
        std::uint8_t out[8]{};
        put_hex_field(out, c.value, c.width);
        EXPECT_EQ(text(out, static_cast<std::size_t>(c.width)), c.expected) << std::hex << c.value;
    }
}

TEST(Frames, MarkerReadCommand)
{
    std::uint8_t out[command_frame_size]{};
    // Fields of widths 2, 6, 2 and 4 and the carriage return give 15 bytes.
    ASSERT_EQ(build_command_frame(out, 0, 0x03F000, command_read_block, 128), 15u);
    EXPECT_EQ(text(out, 15), "0003F000030080\r");
}

TEST(Frames, DataFrameCarriesDigitPairsAndTheExclusiveOrOfTheData)
{
    std::uint8_t data[128];
    std::uint8_t expected_checksum = 0;
    for (int i = 0; i < 128; ++i) {
        data[i] = static_cast<std::uint8_t>(i * 7 + 3);
        expected_checksum ^= data[i];
    }
    std::uint8_t out[max_frame_size]{};
    ASSERT_EQ(build_data_frame(out, 0, 0x024080, command_write_block, data, 128), 273u);
    const std::string frame = text(out, 273);
    EXPECT_EQ(frame.substr(0, 14), "00024080020080");
    EXPECT_EQ(frame.substr(14, 6), "030A11"); // 0x03, 0x0A, 0x11
    char checksum[3];
    // %02X gives the checksum as two upper-case digits, as the frame writes it.
    std::snprintf(checksum, sizeof checksum, "%02X", expected_checksum);
    EXPECT_EQ(frame.substr(270, 2), checksum);
    EXPECT_EQ(frame.back(), '\r');
    // Every byte before offset 272, the carriage return, is an upper-case hex digit.
    EXPECT_EQ(frame.find_first_not_of("0123456789ABCDEF"), 272u);
}

TEST(Frames, ShortDataFrameChecksumsOnlyItsBytes)
{
    const std::uint8_t data[3] = {0xF0, 0x0F, 0x01};
    // data_frame_size(3) sizes an array, so it is a constant expression: 14 header digits, 6 data
    // digits, 2 checksum digits and the return make 23.
    std::uint8_t out[data_frame_size(3)]{};
    ASSERT_EQ(build_data_frame(out, 0, 0x4000, command_write_block, data, 3), 23u);
    // The checksum FE is 0xF0 ^ 0x0F ^ 0x01.
    EXPECT_EQ(text(out, 23), "00004000020003F00F01FE\r");
}

TEST(Frames, AcknowledgementNeedsOKAtPositionsThreeToSix)
{
    struct Case {
        std::string answer;
        bool ack;
    } cases[] = {
        {"ACKO.K.\r", true}, {"xyzO.K.", true},  {std::string("\0\0\0O.K.more", 11), true},
        {"O.K.", false},     {"ABCO.K", false},  {"ABo.k.", false},
        {"ABCo.k.", false},  {"AO.K.xx", false}, {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_acknowledgement(reinterpret_cast<const std::uint8_t*>(c.answer.data()), c.answer.size()), c.ack)
            << c.answer;
}

} // namespace
