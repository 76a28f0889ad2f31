/*
 * Checks the byte image BankImageBuilder makes from a project's receive table, transmit table and
 * parameter file, and how the build fails. The image opens with three little-endian 32-bit
 * offsets: receive entries, transmit entries and parameter block. Three bytes follow for each
 * entry, then a twelve-byte parameter block only when a parameter file exists. Each case writes
 * its files into a fresh Project, runs Build_Bank_Image and compares the exact bytes. The error
 * cases build a good image first, so they can check that a failed build leaves it as it was.
 * Write_Bank_File is tested only after an image has been built.
 */
#include "configurator/image/bank_image_builder.h"
#include "configurator/workspace/workspace.h"
#include "project/par_gen_file.h"
#include "project/pdo_file.h"
#include "tests/support/blocking_guard.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Three times le32(12): with no entries and no parameter block, every offset points just past the
// header.
const Bytes Empty_Header{0x0C, 0, 0, 0, 0x0C, 0, 0, 0, 0x0C, 0, 0, 0};
// What Defaults_File gives, and what any parameter file with no readable value gives, with both
// entry counts zero; the SDO timeout 10000 is 0x2710, stored low byte first as 0x10, 0x27 in bytes
// 5 and 6.
const Bytes Default_Block{0x0A, 0x07, 0x00, 0x00, 0x00, 0x10, 0x27, 0x00, 0x07, 0x00, 0x00, 0x00};

// Joins byte runs in the order given, so an expected image can be written section by section.
Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Little-endian, low byte first: le32(15) gives {0x0F, 0, 0, 0}.
Bytes le32(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
            static_cast<std::uint8_t>(v >> 24)};
}

// A table of count rows whose COB-IDs run up from 0x181, written in decimal (385, 386, ...), each
// with Dimension 8 and an empty Mnemonic.
std::string pdo_rows(const std::string& root, int count)
{
    std::string xml = "<" + root + ">";
    for (int i = 0; i < count; ++i)
        xml += "<row COB-ID=\"" + std::to_string(0x181 + i) + "\" Dimension=\"8\" Mnemonic=\"\"/>";
    return xml + "</" + root + ">";
}

// A project folder holding the files a case gives (nullopt: the file does not exist).
struct Project {
    TempDir dir;
    Workspace ws;

    // The error tests write RPDOs.xml, TPDOs.xml and ParGen.xml straight into dir and expect them
    // read, so Set_Files, run once Proj_Dir is set, leaves the project files there; bin is made
    // because Write_Bank_File writes bin/bank.bin into it.
    Project()
    {
        ws.Proj_Dir = dir.path();
        ws.Set_Files();
        std::filesystem::create_directory(dir / "bin");
    }
    // A nullopt content writes nothing, which is how a case leaves a file missing.
    void put(const std::string& path, const std::optional<std::string>& content)
    {
        if (content)
            write_file(path, *content);
    }
    // Uses a new builder for every build and checks that length() agrees with the number of bytes
    // image() holds.
    Bytes build()
    {
        BankImageBuilder builder;
        builder.Build_Bank_Image(ws);
        EXPECT_EQ(builder.length(), static_cast<std::int32_t>(builder.image().size()));
        return {builder.image().begin(), builder.image().end()};
    }
};

// One case: the three optional file contents and the exact bytes they must give; PrintTo lets
// gtest print a case by its name.
struct ImageCase {
    const char* name;
    friend void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }
    std::optional<std::string> rpdos, tpdos, pargen;
    Bytes expected;
};

class BuildImage : public testing::TestWithParam<ImageCase> {};

TEST_P(BuildImage, GivesExactlyTheseBytes)
{
    Project p;
    p.put(p.ws.RPDOs_File, GetParam().rpdos);
    p.put(p.ws.TPDOs_File, GetParam().tpdos);
    p.put(p.ws.ParGen_File, GetParam().pargen);
    EXPECT_EQ(p.build(), GetParam().expected);
}

// All nine parameters with the values Default_Block holds: ID 10, both baud indexes 7, SDO timeout
// 10000, the others 0.
const std::string Defaults_File = "<Par_Gen><CANopen_ID>10</CANopen_ID><CANopen_Baud>7</CANopen_Baud>"
                                  "<CANopen_Set_Ope>0</CANopen_Set_Ope><CANopen_Set_Ope_Net>0</CANopen_Set_Ope_Net>"
                                  "<CANopen_Delay>0</CANopen_Delay><CANopen_SDO_TO>10000</CANopen_SDO_TO>"
                                  "<Serial_Serial>0</Serial_Serial><Serial_Baud>7</Serial_Baud>"
                                  "<Serial_Par>0</Serial_Par></Par_Gen><!--SW_VERSION = 1.001-->";

// One receive row with Dimension 8 and the given COB-ID text, for the cases that try different
// ways of writing a number.
std::string one_rpdo(const std::string& cob_id)
{
    return "<RPDO><row COB-ID=\"" + cob_id + "\" Dimension=\"8\" Mnemonic=\"\"/></RPDO>";
}

// Offsets 12, 15, 15: the single entry ends at 15 and, with no parameter file, no block follows.
// Then 0x181 low byte first and Dimension 8.
const Bytes One_Rpdo_0x181 = concat({le32(12), le32(15), le32(15), {0x81, 0x01, 0x08}});

// Ten entries as pdo_rows writes them: low byte 0x81 + i, high byte 0x01, Dimension 8.
Bytes ten_entries()
{
    Bytes entries;
    for (int i = 0; i < 10; ++i)
        entries.insert(entries.end(), {static_cast<std::uint8_t>(0x81 + i), 0x01, 0x08});
    return entries;
}

// With a parameter file, the block ends in the receive and transmit counts: 0x01, 0x01 for one
// entry each, 0x0A, 0x0A for ten, where the offsets are 12, 42 and 72. Numbers are read in hex
// with 0x, 0X or $, or in decimal with a leading blank and sign. A blank after the digits (" 2 ")
// or a child element gives the default instead. ID 300 keeps its low byte 0x2C, and an SDO timeout
// of -1 becomes 0xFF, 0xFF.
INSTANTIATE_TEST_SUITE_P(
    Projects, BuildImage,
    testing::Values(
        ImageCase{"NoFilesGiveTheBareHeader", std::nullopt, std::nullopt, std::nullopt, Empty_Header},
        ImageCase{"EmptyTablesGiveTheBareHeader", "<RPDO/>", "<TPDO/>", std::nullopt, Empty_Header},
        ImageCase{"DefaultParametersOnly", std::nullopt, std::nullopt, Defaults_File,
                  concat({Empty_Header, Default_Block})},
        ImageCase{"EmptyParameterFileGivesTheDefaults", std::nullopt, std::nullopt, "<Par_Gen/>",
                  concat({Empty_Header, Default_Block})},
        ImageCase{"DeclarationFirstGivesTheDefaults", std::nullopt, std::nullopt,
                  "<?xml version=\"1.0\"?><Par_Gen><CANopen_ID>5</CANopen_ID></Par_Gen>",
                  concat({Empty_Header, Default_Block})},
        ImageCase{"OneEntryEachWithDefaults", "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"a\"/></RPDO>",
                  "<TPDO><row COB-ID=\"0x201\" Dimension=\"2\" Mnemonic=\"b\"/></TPDO>", Defaults_File,
                  concat({le32(12),
                          le32(15),
                          le32(18),
                          {0x81, 0x01, 0x08},
                          {0x01, 0x02, 0x02},
                          {0x0A, 0x07, 0x00, 0x00, 0x00, 0x10, 0x27, 0x00, 0x07, 0x00, 0x01, 0x01}})},
        ImageCase{"CobIdInHex", one_rpdo("0x181"), std::nullopt, std::nullopt, One_Rpdo_0x181},
        ImageCase{"CobIdWithDollar", one_rpdo("$181"), std::nullopt, std::nullopt, One_Rpdo_0x181},
        ImageCase{"CobIdInDecimal", one_rpdo("385"), std::nullopt, std::nullopt, One_Rpdo_0x181},
        ImageCase{"CobIdWithLeadingBlankAndSign", one_rpdo(" +0X181"), std::nullopt, std::nullopt, One_Rpdo_0x181},
        // No ranges are checked: the low 16 bits of the COB-ID, the low 8 of the Dimension.
        ImageCase{"ValuesKeepTheirLowBits", "<RPDO><row COB-ID=\"0x12345\" Dimension=\"-1\" Mnemonic=\"\"/></RPDO>",
                  std::nullopt, std::nullopt, concat({le32(12), le32(15), le32(15), {0x45, 0x23, 0xFF}})},
        ImageCase{"MnemonicIsNotNeeded", "<RPDO><row COB-ID=\"1\" Dimension=\"2\"/></RPDO>", std::nullopt, std::nullopt,
                  concat({le32(12), le32(15), le32(15), {0x01, 0x00, 0x02}})},
        ImageCase{"SdoTimeout50000", std::nullopt, std::nullopt,
                  "<Par_Gen><CANopen_SDO_TO>50000</CANopen_SDO_TO></Par_Gen>",
                  concat({Empty_Header, {0x0A, 0x07, 0x00, 0x00, 0x00, 0x50, 0xC3, 0x00, 0x07, 0x00, 0x00, 0x00}})},
        ImageCase{"ParityWithLettersGivesNone", std::nullopt, std::nullopt,
                  "<Par_Gen><Serial_Par>odd</Serial_Par><Serial_Baud>3</Serial_Baud></Par_Gen>",
                  concat({Empty_Header, {0x0A, 0x07, 0x00, 0x00, 0x00, 0x10, 0x27, 0x00, 0x03, 0x00, 0x00, 0x00}})},
        ImageCase{
            "EveryParameterGiven", std::nullopt, std::nullopt,
            "<Par_Gen><CANopen_ID>0x7F</CANopen_ID><CANopen_Baud>3</CANopen_Baud><CANopen_Set_Ope>1</CANopen_Set_Ope>"
            "<CANopen_Set_Ope_Net>1</CANopen_Set_Ope_Net><CANopen_Delay>$FF</CANopen_Delay>"
            "<CANopen_SDO_TO>0</CANopen_SDO_TO><Serial_Serial>1</Serial_Serial><Serial_Baud>0</Serial_Baud>"
            "<Serial_Par>2</Serial_Par></Par_Gen>",
            concat({Empty_Header, {0x7F, 0x03, 0x01, 0x01, 0xFF, 0x00, 0x00, 0x01, 0x00, 0x02, 0x00, 0x00}})},
        // Unlike the dialog, the image stores an index outside its list and any number in a box.
        ImageCase{"ParametersAreNotRangeChecked", std::nullopt, std::nullopt,
                  "<Par_Gen><CANopen_Baud>9</CANopen_Baud><CANopen_Set_Ope>2</CANopen_Set_Ope>"
                  "<CANopen_ID>300</CANopen_ID><CANopen_SDO_TO>-1</CANopen_SDO_TO></Par_Gen>",
                  concat({Empty_Header, {0x2C, 0x09, 0x02, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x07, 0x00, 0x00, 0x00}})},
        ImageCase{
            "UnreadableParametersGiveDefaults", std::nullopt, std::nullopt,
            "<Par_Gen><CANopen_ID/><CANopen_Delay><x>1</x></CANopen_Delay><CANopen_Baud> 2 </CANopen_Baud></Par_Gen>",
            concat({Empty_Header, Default_Block})},
        ImageCase{"TenEntriesEach", pdo_rows("RPDO", 10), pdo_rows("TPDO", 10), "<Par_Gen/>",
                  concat({le32(12),
                          le32(42),
                          le32(72),
                          ten_entries(),
                          ten_entries(),
                          {0x0A, 0x07, 0x00, 0x00, 0x00, 0x10, 0x27, 0x00, 0x07, 0x00, 0x0A, 0x0A}})}),
    [](const testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

TEST(BankImage, TakesEveryRowOfAHandMadeFile)
{
    Project p;
    p.put(p.ws.RPDOs_File, pdo_rows("RPDO", 12));
    p.put(p.ws.ParGen_File, "<Par_Gen/>");
    const Bytes image = p.build();
    // Twelve rows give 36 bytes of entries, so the transmit and parameter offsets are both 48 and
    // the image is 60 bytes long.
    ASSERT_EQ(image.size(), 12u + 36u + 12u);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 12), concat({le32(12), le32(48), le32(48)}));
    // Entry i starts at 12 + 3i, so the twelfth (i = 11) sits at bytes 45 to 47, with COB-ID 0x181
    // + 11 = 0x18C.
    EXPECT_EQ(Bytes(image.begin() + 45, image.begin() + 48), (Bytes{0x8C, 0x01, 0x08})); // the twelfth
    // Byte 10 of the block at 48 holds the receive count; byte 11 holds the transmit count, which
    // is zero since no transmit file exists.
    EXPECT_EQ(image[58], 12);
    EXPECT_EQ(image[59], 0);
}

TEST(BankImage, GrowsPastAnyFixedSizeAndCountsKeepTheirLowBits)
{
    Project p;
    p.put(p.ws.RPDOs_File, pdo_rows("RPDO", 300));
    // 300 and 40000 rows push both counts past 255 and the entries well past any small buffer.
    p.put(p.ws.TPDOs_File, pdo_rows("TPDO", 40000)); // 120000 bytes of entries
    p.put(p.ws.ParGen_File, "<Par_Gen/>");
    const Bytes image = p.build();
    // 300 entries at 3 bytes each are 900 bytes after the 12-byte header, so the transmit offset
    // is 912 and the parameter block starts at 912 + 120000 = 120912.
    const std::uint32_t tpdo = 12 + 900, param = tpdo + 120000;
    ASSERT_EQ(image.size(), param + 12u);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 12), concat({le32(12), le32(tpdo), le32(param)}));
    // Only the low byte of each count is stored: 300 gives 44 and 40000 gives 64.
    EXPECT_EQ(image[param + 10], 300 % 256);
    EXPECT_EQ(image[param + 11], 40000 % 256);
}

// A file of the project, a content that must fail, and the message expected after the path; an
// empty message means only the "path: " prefix is checked.
struct ErrorCase {
    const char* name;
    friend void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }
    std::string file_name;
    std::string content;
    std::string message; // after the file's path
};

class BuildError : public testing::TestWithParam<ErrorCase> {};

// A first build from a good receive file sets the image; the second build, with the bad file, must
// throw BankBuildError and keep those bytes.
TEST_P(BuildError, StopsTheBuildNamingTheFileAndKeepsThePreviousImage)
{
    Project p;
    BankImageBuilder builder;
    p.put(p.ws.RPDOs_File, one_rpdo("0x181"));
    builder.Build_Bank_Image(p.ws);
    const Bytes before(builder.image().begin(), builder.image().end());

    // For ReceiveNotWellFormed this overwrites the good receive file; the other cases add a file
    // beside it.
    const std::string path = p.dir / GetParam().file_name;
    write_file(path, GetParam().content);
    try {
        builder.Build_Bank_Image(p.ws);
        FAIL() << "no error raised";
    } catch (const BankBuildError& e) {
        // Cases whose text after the path is not fixed check only that the message starts with the
        // path and ": ".
        if (GetParam().message.empty())
            EXPECT_EQ(std::string(e.what()).rfind(path + ": ", 0), 0u) << e.what();
        else
            EXPECT_EQ(e.what(), path + GetParam().message);
    }
    EXPECT_EQ(Bytes(builder.image().begin(), builder.image().end()), before);
}

// Entries are counted from 1 by child node, so in ACommentAmongTheRows the comment is entry 2 and
// has no COB-ID. "0x" with no digits and an empty Dimension are refused, with the value quoted in
// the message.
INSTANTIATE_TEST_SUITE_P(
    Files, BuildError,
    testing::Values(ErrorCase{"ReceiveNotWellFormed", "RPDOs.xml", "<RPDO><row>", ""},
                    ErrorCase{"TransmitNotWellFormed", "TPDOs.xml", "", ""},
                    ErrorCase{"ParametersNotWellFormed", "ParGen.xml", "<Par_Gen><CANopen_ID>1</Par_Gen>", ""},
                    ErrorCase{"MissingCobId", "TPDOs.xml",
                              "<TPDO><row COB-ID=\"1\" Dimension=\"1\"/><row Dimension=\"1\"/></TPDO>",
                              ": entry 2 has no COB-ID attribute"},
                    ErrorCase{"MissingDimension", "RPDOs.xml", "<RPDO><row COB-ID=\"1\"/></RPDO>",
                              ": entry 1 has no Dimension attribute"},
                    ErrorCase{"ACommentAmongTheRows", "RPDOs.xml",
                              "<RPDO><row COB-ID=\"1\" Dimension=\"1\"/><!--x--></RPDO>",
                              ": entry 2 has no COB-ID attribute"},
                    ErrorCase{"CobIdNotANumber", "RPDOs.xml", "<RPDO><row COB-ID=\"0x\" Dimension=\"1\"/></RPDO>",
                              ": entry 1: \"0x\" is not a valid integer value for COB-ID"},
                    ErrorCase{"EmptyDimension", "TPDOs.xml", "<TPDO><row COB-ID=\"1\" Dimension=\"\"/></TPDO>",
                              ": entry 1: \"\" is not a valid integer value for Dimension"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

// What stands in a project file's place when it is not a readable file.
struct UnusableCase {
    const char* name;
    friend void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }
    std::string file_name;
    // Turns path into the unusable thing; it runs once no file of that name is left.
    void (*make)(const std::string& path);
};

class UnusableFile : public testing::TestWithParam<UnusableCase> {};

// Only a file that is not there is taken as an empty table; anything else stops the build,
// naming the file, without waiting on it and without touching the image held before.
TEST_P(UnusableFile, StopsTheBuildInsteadOfLeavingTheTableOut)
{
    // The first build reads the transmit file, so the image held before is not empty. Removing the
    // file afterwards frees its name for LinkLoop, and leaves the thing made at path as the only
    // unusable file in each case.
    Project p;
    BankImageBuilder builder;
    p.put(p.ws.TPDOs_File, one_rpdo("0x201"));
    builder.Build_Bank_Image(p.ws);
    const Bytes before(builder.image().begin(), builder.image().end());
    std::filesystem::remove(p.ws.TPDOs_File);

    const std::string path = p.dir / GetParam().file_name;
    GetParam().make(path);
    std::string message;
    // Any BankBuildError is caught inside the lambda and its text kept for the check below.
    EXPECT_TRUE(returns_without_blocking_on(path, [&] {
        try {
            builder.Build_Bank_Image(p.ws);
        } catch (const BankBuildError& e) {
            message = e.what();
        }
    }));
    // Every case must give "path: the file cannot be read: " followed by a reason.
    EXPECT_EQ(message.rfind(path + ": the file cannot be read: ", 0), 0u) << message;
    EXPECT_EQ(Bytes(builder.image().begin(), builder.image().end()), before);
}

// A FIFO makes a reader wait until a writer opens it, and /dev/zero never ends, so opening either
// as a project file could hang the build.
INSTANTIATE_TEST_SUITE_P(
    Places, UnusableFile,
    testing::Values(UnusableCase{"DanglingLink", "RPDOs.xml",
                                 [](const std::string& path) { std::filesystem::create_symlink("gone.xml", path); }},
                    UnusableCase{"LinkLoop", "TPDOs.xml",
                                 [](const std::string& path) {
                                     // The first link dangles until the second is made; then each
                                     // points at the other and neither can be resolved.
                                     std::filesystem::create_symlink(path + ".2", path);
                                     std::filesystem::create_symlink(path, path + ".2");
                                 }},
                    UnusableCase{"Fifo", "RPDOs.xml", [](const std::string& path) { make_fifo(path); }},
                    UnusableCase{"FifoParameters", "ParGen.xml", [](const std::string& path) { make_fifo(path); }},
                    UnusableCase{"Folder", "ParGen.xml",
                                 [](const std::string& path) { std::filesystem::create_directory(path); }},
                    UnusableCase{"LinkToADevice", "RPDOs.xml",
                                 [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }}),
    [](const testing::TestParamInfo<UnusableCase>& info) { return std::string(info.param.name); });

TEST(BankImage, AFileBehindAClosedFolderStopsTheBuild)
{
    // The super-user's access is not limited by folder permissions, so the build would succeed.
    if (::geteuid() == 0)
        GTEST_SKIP() << "the super-user enters every folder";
    Project p;
    std::filesystem::create_directory(p.dir / "closed");
    write_file(p.dir / "closed/RPDOs.xml", one_rpdo("0x181"));
    std::filesystem::create_symlink("closed/RPDOs.xml", p.ws.RPDOs_File);
    // With no permissions, the link's target inside closed cannot be reached, though the link
    // itself is in an open folder.
    std::filesystem::permissions(p.dir / "closed", std::filesystem::perms::none);
    BankImageBuilder builder;
    EXPECT_THROW(builder.Build_Bank_Image(p.ws), BankBuildError);
    // Restores access so the folder can be entered and removed afterwards.
    std::filesystem::permissions(p.dir / "closed", std::filesystem::perms::owner_all);
}

// A hostile value reaches the message short and with its control characters escaped.
TEST(BankImage, AValueInTheMessageIsCutAndEscaped)
{
    Project p;
    // Terminal escape sequences followed by a mebibyte of digits; the message must stay under the
    // path's length plus 200 characters.
    const std::string value = "\x1b]0;retitled\x07\x1b[2J" + std::string(1 << 20, '9');
    p.put(p.ws.RPDOs_File, "<RPDO><row COB-ID=\"" + value + "\" Dimension=\"1\"/></RPDO>");
    BankImageBuilder builder;
    try {
        builder.Build_Bank_Image(p.ws);
        FAIL() << "no error raised";
    } catch (const BankBuildError& e) {
        const std::string message = e.what();
        EXPECT_LT(message.size(), p.ws.RPDOs_File.size() + 200) << message;
        EXPECT_EQ(message.find('\x1b'), std::string::npos);
        // Control bytes show as \x and two upper-case hex digits, and the shortened value still
        // begins with the escapes and the first digits.
        EXPECT_NE(message.find("\"\\x1B]0;retitled\\x07\\x1B[2J999"), std::string::npos) << message;
    }
}

TEST(BankImage, WritesTheImageIntoTheProjectsBinFolder)
{
    Project p;
    p.put(p.ws.RPDOs_File, one_rpdo("385"));
    BankImageBuilder builder;
    builder.Build_Bank_Image(p.ws);
    // A longer file already stands at the target: the result must be exactly the 15 new bytes,
    // with no tail of the old 200.
    write_file(p.dir / "bin/bank.bin", std::string(200, 'x')); // an older, longer image
    builder.Write_Bank_File(p.ws);
    const std::string written = read_file(p.dir / "bin/bank.bin");
    EXPECT_EQ(Bytes(written.begin(), written.end()), One_Rpdo_0x181);
}

TEST(BankImage, IsNeverWrittenWithoutAProject)
{
    BankImageBuilder builder;
    // A default Workspace has no project folder; building from it succeeds, but writing is refused
    // with invalid_argument.
    builder.Build_Bank_Image(Workspace{});
    EXPECT_THROW(builder.Write_Bank_File(Workspace{}), std::invalid_argument);
}

TEST(BankImage, UnwritableFileIsReportedWithItsPath)
{
    Project p;
    BankImageBuilder builder;
    builder.Build_Bank_Image(p.ws);

    // Removing the empty bin folder leaves bin/bank.bin nowhere to be created.
    std::filesystem::remove(p.dir / "bin");
    try {
        builder.Write_Bank_File(p.ws);
        FAIL() << "no error raised";
    } catch (const BankWriteError& e) {
        EXPECT_EQ(std::string(e.what()), "Error! Cannot write file " + p.dir.path() + "/bin/bank.bin");
    }
}

} // namespace
