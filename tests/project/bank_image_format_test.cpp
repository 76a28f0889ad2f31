/*
 * Checks decode_bank_image on images made from header() and Bytes. One well-formed image is taken
 * apart into its three offsets, receive and transmit entries and parameter block, and a bare
 * header into empty tables with no block. Each of a set of damaged images must raise
 * BankImageDamaged.
 */
#include "project/bank_image_format.h"
#include "tests/project/image_bytes.h"

#include <gtest/gtest.h>

namespace {

TEST(DecodeBankImage, TakesTheImageApart)
{
    // Offsets 12, 15 and 21: one 3-byte receive entry, two transmit entries, then a 12-byte
    // parameter block. Each entry is the COB-ID's low byte, its high byte, then the Dimension, so
    // 81 01 08 is {0x181, 8}.
    const Bytes image = header(12, 15, 21) + Bytes{0x81, 0x01, 0x08} + Bytes{0x01, 0x02, 0x02, 0xFF, 0x07, 0x01}
        + Bytes{0x7F, 0x03, 0x01, 0x00, 0x05, 0x50, 0xC3, 0x01, 0x02, 0x02, 0x01, 0x02};
    const BankImageContents c = decode_bank_image(image);
    EXPECT_EQ(c.RPDO_Offset, 12u);
    EXPECT_EQ(c.TPDO_Offset, 15u);
    EXPECT_EQ(c.Param_Offset, 21u);
    EXPECT_EQ(c.receive, (std::vector<BankEntry>{{0x181, 8}}));
    EXPECT_EQ(c.transmit, (std::vector<BankEntry>{{0x201, 2}, {0x7FF, 1}}));
    ASSERT_TRUE(c.params);
    // The block's 12 bytes make 11 fields because 50 C3 is one little-endian field, 0xC350 =
    // 50000.
    EXPECT_EQ(*c.params, (BankParams{0x7F, 3, 1, 0, 5, 50000, 1, 2, 2, 1, 2}));

    // All three offsets are 12 and nothing follows, so both tables are empty and there is no
    // block.
    const BankImageContents bare = decode_bank_image(header(12, 12, 12));
    EXPECT_TRUE(bare.receive.empty());
    EXPECT_TRUE(bare.transmit.empty());
    EXPECT_FALSE(bare.params);
}

struct DamagedCase {
    const char* name;
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.name; }
    Bytes image;
};

class DamagedImage : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedImage, IsRefused) { EXPECT_THROW(decode_bank_image(GetParam().image), BankImageDamaged); }

// Twelve zero bytes, the size of a parameter block; its count bytes of 0 disagree with the one
// receive entry before it.
const Bytes Block(12, 0);

// Each image breaks one rule, for example five bytes after empty tables are neither nothing nor a
// 12-byte block.
INSTANTIATE_TEST_SUITE_P(
    Images, DamagedImage,
    testing::Values(DamagedCase{"Empty", {}}, DamagedCase{"ShorterThanTheHeader", Bytes(11, 12)},
                    DamagedCase{"ReceiveOffsetNotAfterTheHeader", header(13, 13, 13)},
                    DamagedCase{"TransmitOffsetBeforeReceive", header(12, 9, 12)},
                    DamagedCase{"TransmitOffsetCutsAnEntry", header(12, 14, 14) + Bytes(2, 0)},
                    DamagedCase{"ParameterOffsetBeforeTransmit", header(12, 15, 12) + Bytes(3, 0)},
                    DamagedCase{"OffsetsBeyondTheLength", header(12, 15, 18) + Bytes(3, 0)},
                    DamagedCase{"LengthNeitherWithNorWithoutTheBlock", header(12, 12, 12) + Bytes(5, 0)},
                    DamagedCase{"HugeOffsets", header(12, 0xFFFFFFF0, 0xFFFFFFF0)},
                    DamagedCase{"CountsDisagreeWithTheEntries", header(12, 15, 15) + Bytes{1, 0, 8} + Block}),
    [](const testing::TestParamInfo<DamagedCase>& info) { return std::string(info.param.name); });

} // namespace
