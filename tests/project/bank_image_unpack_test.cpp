#include "configurator/image/bank_image_builder.h"
#include "project/bank_image_unpack.h"
#include "project/par_gen_file.h"
#include "project/pdo_file.h"
#include "tests/project/image_bytes.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// count entries of 3 bytes with distinct COB-IDs and Dimensions 1 to 8.
Bytes entries(std::size_t count, std::uint16_t first)
{
    Bytes b;
    for (std::size_t i = 0; i < count; ++i) {
        const auto cob = static_cast<std::uint16_t>(first + i);
        b.push_back(static_cast<std::uint8_t>(cob & 0xFF));
        b.push_back(static_cast<std::uint8_t>(cob >> 8));
        b.push_back(static_cast<std::uint8_t>(i % 8 + 1));
    }
    return b;
}

Bytes image_of(std::size_t r, std::size_t t, std::optional<Bytes> block10)
{
    const auto to = static_cast<std::uint32_t>(12 + 3 * r);
    const auto po = static_cast<std::uint32_t>(to + 3 * t);
    Bytes b = header(12, to, po) + entries(r, 0x181) + entries(t, 0x201);
    if (block10)
        b = b + *block10 + Bytes{static_cast<std::uint8_t>(r & 0xFF), static_cast<std::uint8_t>(t & 0xFF)};
    return b;
}

const Bytes Defaults{0x0A, 0x07, 0x00, 0x00, 0x00, 0x10, 0x27, 0x00, 0x07, 0x00};

struct RoundTripCase {
    const char* name;
    Bytes image;
    friend void PrintTo(const RoundTripCase& c, std::ostream* os) { *os << c.name; }
};

class UnpackRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// Unpacked into a folder and built again with the tool's builder, the image comes back whole.
TEST_P(UnpackRoundTrip, BuildsTheSameImage)
{
    const Bytes& image = GetParam().image;
    TempDir dir;
    const UnpackedProject project = unpack_bank_image(decode_bank_image(image));
    EXPECT_TRUE(project.notes.empty() || std::string(GetParam().name).starts_with("Note"));
    write_unpacked_project(dir.path(), project);

    BankImageBuilder builder;
    builder.Build_Bank_Image(dir / "RPDOs.xml", dir / "TPDOs.xml", dir / "ParGen.xml");
    const Bytes rebuilt(builder.image().begin(), builder.image().end());
    EXPECT_EQ(rebuilt, image);
}

INSTANTIATE_TEST_SUITE_P(
    Images, UnpackRoundTrip,
    testing::Values(RoundTripCase{"Empty", image_of(0, 0, std::nullopt)},
                    RoundTripCase{"OnlyParameters", image_of(0, 0, Defaults)},
                    RoundTripCase{"OneEachWay", image_of(1, 1, Defaults)},
                    RoundTripCase{"FullTablesNoParameters", image_of(10, 10, std::nullopt)},
                    RoundTripCase{"EveryFieldAtItsEnds",
                                  header(12, 18, 21) + Bytes{0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF}
                                      + Bytes{0xFF, 0x07, 0x08}
                                      + Bytes{0xFF, 0x07, 0x01, 0x01, 0xFF, 0x50, 0xC3, 0x01, 0x00, 0x02, 0x02, 0x01}},
                    RoundTripCase{"NoteListIndexOutsideItsList", image_of(0, 1, Bytes{1, 9, 0, 1, 0, 0, 0, 2, 8, 3})},
                    RoundTripCase{"NoteMoreRowsThanTheGrid", image_of(12, 300, Defaults)}),
    [](const testing::TestParamInfo<RoundTripCase>& info) { return std::string(info.param.name); });

TEST(UnpackBankImage, WritesTheEditorsFormsWithEmptyMnemonics)
{
    TempDir dir;
    write_unpacked_project(dir.path(), unpack_bank_image(decode_bank_image(image_of(1, 0, Defaults))));
    const PdoFileContents receive = read_pdo_file(dir / "RPDOs.xml", Pdo_Grid_Rows);
    ASSERT_FALSE(receive.error);
    EXPECT_EQ(receive.rows, (std::vector<PdoEntry>{{"0x181", "1", ""}}));
    EXPECT_TRUE(read_pdo_file(dir / "TPDOs.xml", Pdo_Grid_Rows).rows.empty());
    EXPECT_EQ(read_par_gen_file(dir / "ParGen.xml"), CommParams{}); // the defaults, as the dialog has them
}

TEST(UnpackBankImage, NamesWhatTheProjectShowsDifferently)
{
    const UnpackedProject p
        = unpack_bank_image(decode_bank_image(image_of(11, 0, Bytes{1, 8, 2, 0, 0, 0, 0, 0, 7, 0})));
    ASSERT_EQ(p.notes.size(), 3u);
    EXPECT_NE(p.notes[0].find("more than 10"), std::string::npos);
    EXPECT_NE(p.notes[1].find("CANopen_Baud is 8"), std::string::npos);
    EXPECT_NE(p.notes[2].find("CANopen_Set_Ope is 2"), std::string::npos);
    EXPECT_TRUE(p.params->CANopen_Set_Ope);
}

TEST(UnpackBankImage, LeavesNoOldParGenBehindForAnImageWithoutParameters)
{
    TempDir dir;
    write_file(dir / "ParGen.xml", "<Par_Gen/>");
    write_unpacked_project(dir.path(), unpack_bank_image(decode_bank_image(image_of(0, 0, std::nullopt))));
    EXPECT_FALSE(file_exists(dir / "ParGen.xml"));
}

// A device's section holds the image and then whatever the memory held.
TEST(BankImageLength, FindsTheImageInASection)
{
    const Bytes with_block = image_of(2, 1, Defaults);
    EXPECT_EQ(bank_image_length(with_block + Bytes(128, 0xFF)), with_block.size());
    EXPECT_EQ(bank_image_length(with_block), with_block.size());

    const Bytes without = image_of(2, 1, std::nullopt);
    EXPECT_EQ(bank_image_length(without + Bytes(128, 0xFF)), without.size());
    EXPECT_EQ(bank_image_length(without + Bytes(5, 0)), without.size()); // no room for a block
    // The counts decide: what follows an image without parameters is taken as a block when its
    // last two bytes happen to match the tables.
    EXPECT_EQ(bank_image_length(without + Bytes(10, 0) + Bytes{2, 1} + Bytes(20, 0)), without.size() + 12);
}

TEST(BankImageLength, RefusesAHeaderThatDescribesNoImage)
{
    EXPECT_THROW(bank_image_length(Bytes(11, 0)), BankImageDamaged);
    EXPECT_THROW(bank_image_length(Bytes(128, 0xFF)), BankImageDamaged); // erased memory
    EXPECT_THROW(bank_image_length(Bytes(128, 0x00)), BankImageDamaged);
    EXPECT_THROW(bank_image_length(header(12, 14, 14) + Bytes(100, 0)), BankImageDamaged);
    EXPECT_THROW(bank_image_length(header(12, 12, 300) + Bytes(100, 0)), BankImageDamaged);
}

} // namespace
