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

// The size of a PDO file is known before it is written, so that an unpack can refuse an image
// whose project the tool could not read back.
TEST(UnpackBankImage, KnowsTheSizeOfEachPdoFileBeforeWritingIt)
{
    TempDir dir;
    UnpackedProject p;
    p.receive = {{0x181, 1}, {0, 8}, {0xFFFF, 255}};
    write_unpacked_project(dir.path(), p);
    EXPECT_EQ(unpacked_table_file_size(PdoDirection::Receive, p.receive),
              std::filesystem::file_size(dir / "RPDOs.xml"));
    EXPECT_EQ(unpacked_table_file_size(PdoDirection::Transmit, p.transmit),
              std::filesystem::file_size(dir / "TPDOs.xml"));
    EXPECT_FALSE(unpacked_project_unreadable(p));

    // About 1.4 million entries make a receive file larger than the 64 MiB a reader takes.
    p.transmit.assign(1'500'000, BankEntry{0x7FF, 8});
    const auto why = unpacked_project_unreadable(p);
    ASSERT_TRUE(why);
    EXPECT_EQ(why->rfind("TPDOs.xml of its 1500000 entries would take ", 0), 0u) << *why;
}

TEST(UnpackBankImage, NamesWhatTheProjectShowsDifferently)
{
    const UnpackedProject p
        = unpack_bank_image(decode_bank_image(image_of(11, 0, Bytes{1, 8, 2, 0, 0, 0, 0, 0, 7, 0})));
    ASSERT_EQ(p.notes.size(), 3u);
    EXPECT_NE(p.notes[0].find("more than 10"), std::string::npos);
    EXPECT_NE(p.notes[1].find("CAN bit rate is 8"), std::string::npos);
    EXPECT_NE(p.notes[2].find("Set Operational State at Start-Up is 2"), std::string::npos);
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
    EXPECT_EQ(bank_image_length(with_block + Bytes(128, 0xFF)).bytes, with_block.size());
    EXPECT_EQ(bank_image_length(with_block).bytes, with_block.size());

    const Bytes without = image_of(2, 1, std::nullopt);
    EXPECT_EQ(bank_image_length(without + Bytes(128, 0xFF)).bytes, without.size());
    EXPECT_EQ(bank_image_length(without + Bytes(5, 0)).bytes, without.size()); // no room for a block
    // Zeroed memory after empty tables matches their counts, and is still no block.
    const Bytes bare = image_of(0, 0, std::nullopt);
    const BankImageLength zeros = bank_image_length(bare + Bytes(20, 0));
    EXPECT_EQ(zeros.bytes, bare.size());
    EXPECT_EQ(zeros.notes,
              std::vector<std::string>{"the 12 bytes after the tables are all 0x00, memory without a "
                                       "parameter block in it: taken as no parameter block"});
}

// How far a section must be read for its image to be seen whole: to the end of a parameter block
// after the tables, within the section.
TEST(BankImageLength, TheHeaderTellsHowFarToRead)
{
    constexpr std::size_t section = 0x4000;
    EXPECT_EQ(bank_image_reach(Bytes{1, 2, 3}, section), 12u); // the header first
    EXPECT_EQ(bank_image_reach(image_of(60, 1, std::nullopt), section), 12u + 3 * 61 + 12);
    EXPECT_EQ(bank_image_reach(header(12, 12, 0x3FF8), section), section); // a block cut by the section's end
    EXPECT_EQ(bank_image_reach(header(12, 12, 0x4000), section), 12u); // no image in this section
}

struct BlockFieldCase {
    const char* name;
    friend void PrintTo(const BlockFieldCase& c, std::ostream* os) { *os << c.name; }
    std::size_t at; // the field's first byte in the block
    unsigned value;
    const char* outside; // what the note says of it, or nullptr when the block is taken
};

class BlockFieldRanges : public testing::TestWithParam<BlockFieldCase> {};

// A block whose counts match the tables is the image's own, and the converter takes it: a field
// the editors do not accept is kept, and named.
TEST_P(BlockFieldRanges, AreNamedWhenTheBlockHoldsWhatNoEditorAccepts)
{
    const BlockFieldCase& c = GetParam();
    Bytes block = Defaults + Bytes{1, 0};
    block[c.at] = static_cast<std::uint8_t>(c.value & 0xFF);
    if (c.at == 5) // the SDO time-out's two bytes
        block[6] = static_cast<std::uint8_t>(c.value >> 8);
    const Bytes tables = image_of(1, 0, std::nullopt);

    const BankImageLength found = bank_image_length(tables + block + Bytes(20, 0xFF));
    EXPECT_EQ(found.bytes, tables.size() + 12);
    if (!c.outside) {
        EXPECT_TRUE(found.notes.empty());
        return;
    }
    ASSERT_EQ(found.notes.size(), 1u);
    EXPECT_EQ(found.notes[0],
              std::string("the parameter block holds values the editors do not accept, kept as they are: ")
                  + c.outside);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BlockFieldRanges,
    testing::Values(BlockFieldCase{"IdLowest", 0, 1, nullptr}, BlockFieldCase{"IdHighest", 0, 127, nullptr},
                    BlockFieldCase{"IdZero", 0, 0, "ID Device is 0, outside 1 to 127"},
                    BlockFieldCase{"IdAbove", 0, 128, "ID Device is 128, outside 1 to 127"},
                    BlockFieldCase{"CanBaudLast", 1, 7, nullptr},
                    BlockFieldCase{"CanBaudPastTheList", 1, 8, "CAN bit rate is 8, outside 0 to 7"},
                    BlockFieldCase{"SetOpeTicked", 2, 1, nullptr},
                    BlockFieldCase{"SetOpeTwo", 2, 2, "Set Operational State at Start-Up is 2, outside 0 to 1"},
                    BlockFieldCase{"SetOpeNetErased", 3, 0xFF, "Network State at Start-Up is 255, outside 0 to 1"},
                    BlockFieldCase{"DelayHighest", 4, 255, nullptr}, BlockFieldCase{"SdoHighest", 5, 50000, nullptr},
                    BlockFieldCase{"SdoAbove", 5, 50001, "SDO Timeout is 50001, outside 0 to 50000"},
                    BlockFieldCase{"SerialRs485", 7, 1, nullptr},
                    BlockFieldCase{"SerialPastTheList", 7, 2, "Serial is 2, outside 0 to 1"},
                    BlockFieldCase{"SerialBaudPastTheList", 8, 8, "Serial bit rate is 8, outside 0 to 7"},
                    BlockFieldCase{"ParityOdd", 9, 2, nullptr},
                    BlockFieldCase{"ParityPastTheList", 9, 3, "Parity is 3, outside 0 to 2"}),
    [](const testing::TestParamInfo<BlockFieldCase>& info) { return std::string(info.param.name); });

TEST(BankImageLength, NamesEveryFieldOutOfRange)
{
    const BankImageLength erased = bank_image_length(image_of(255, 0, std::nullopt) + Bytes(10, 0xFF) + Bytes{0xFF, 0});
    EXPECT_EQ(erased.notes,
              std::vector<std::string>{
                  "the parameter block holds values the editors do not accept, kept as they are: "
                  "ID Device is 255, "
                  "outside 1 to 127, CAN bit rate is 255, outside 0 to 7, Set Operational State at Start-Up is "
                  "255, outside 0 to 1, Network State at Start-Up is 255, outside 0 to 1, "
                  "SDO Timeout is 65535, outside 0 to 50000, Serial is 255, outside 0 "
                  "to 1, Serial bit rate is 255, outside 0 to 7 and Parity is 255, outside 0 to "
                  "2"});
}

struct SectionCase {
    const char* name;
    friend void PrintTo(const SectionCase& c, std::ostream* os) { *os << c.name; }
    Bytes image; // what the device was given
    Bytes after; // what its memory held after it
    bool note; // whether a note says something of the bytes after the tables
};

class SectionRoundTrip : public testing::TestWithParam<SectionCase> {};

// What read-config does with a section: the image found in it, unpacked into a folder and built
// again with the tool's builder, is the image the device was given, byte for byte.
TEST_P(SectionRoundTrip, BuildsTheImageTheDeviceWasGiven)
{
    const SectionCase& c = GetParam();
    const BankImageLength found = bank_image_length(c.image + c.after);
    EXPECT_EQ(found.bytes, c.image.size());
    EXPECT_EQ(found.notes.size(), c.note ? 1u : 0u);
    const Bytes taken(c.image.begin(), c.image.begin() + static_cast<std::ptrdiff_t>(found.bytes));

    TempDir dir;
    write_unpacked_project(dir.path(), unpack_bank_image(decode_bank_image(taken)));
    BankImageBuilder builder;
    builder.Build_Bank_Image(dir / "RPDOs.xml", dir / "TPDOs.xml", dir / "ParGen.xml");
    EXPECT_EQ(Bytes(builder.image().begin(), builder.image().end()), c.image);
}

INSTANTIATE_TEST_SUITE_P(
    Sections, SectionRoundTrip,
    testing::Values(SectionCase{"NoParametersZeroPadding", image_of(0, 0, std::nullopt), Bytes(116, 0), true},
                    SectionCase{"TablesNoParametersZeroPadding", image_of(2, 1, std::nullopt), Bytes(107, 0), false},
                    SectionCase{"NoParametersErasedPadding", image_of(0, 0, std::nullopt), Bytes(116, 0xFF), false},
                    SectionCase{"TablesNoParametersErasedPadding", image_of(3, 2, std::nullopt), Bytes(100, 0xFF),
                                false},
                    SectionCase{"ParameterBlock", image_of(0, 0, Defaults), Bytes(104, 0), false},
                    SectionCase{"ParameterBlockAndTables", image_of(2, 1, Defaults), Bytes(100, 0xFF), false},
                    // A block the editors would not save is the device's all the same, and comes back.
                    SectionCase{"BlockWithOneFieldOutOfRange",
                                image_of(1, 1, Bytes{33, 7, 0, 0, 0, 0x10, 0x27, 0, 7, 3}), Bytes(80, 0), true}),
    [](const testing::TestParamInfo<SectionCase>& info) { return std::string(info.param.name); });

TEST(BankImageLength, RefusesAHeaderThatDescribesNoImage)
{
    EXPECT_THROW(bank_image_length(Bytes(11, 0)), BankImageDamaged);
    EXPECT_THROW(bank_image_length(Bytes(128, 0xFF)), BankImageDamaged); // erased memory
    EXPECT_THROW(bank_image_length(Bytes(128, 0x00)), BankImageDamaged);
    EXPECT_THROW(bank_image_length(header(12, 14, 14) + Bytes(100, 0)), BankImageDamaged);
    EXPECT_THROW(bank_image_length(header(12, 12, 300) + Bytes(100, 0)), BankImageDamaged);
}

} // namespace
