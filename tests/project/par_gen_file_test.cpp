/*
 * Tests reading and writing ParGen.xml as CommParams. On reading, each of the nine elements is
 * taken by itself, and any element that is absent or unusable keeps its default. Text fields keep
 * their text unchecked. List indexes accept several integer forms but must lie inside their list.
 * Boxes are checked only by the exact text 1. A file that starts with a declaration or a comment
 * gives the defaults, and so does a missing file. Writing emits the nine elements in a fixed order
 * followed by a version comment, and a second save reproduces the same bytes. Both a parse failure
 * and a write failure raise errors that name the path.
 */
#include "platform/xml_document.h"
#include "project/par_gen_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <system_error>

namespace {

// Starts from a default CommParams and applies the change, so each expected value names only the
// fields that differ from the defaults.
CommParams with(auto change)
{
    CommParams p;
    change(p);
    return p;
}

// One file's text and the CommParams it must read as.
struct ReadCase {
    const char* name;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
    std::string file;
    CommParams expected;
};

class ReadParGen : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadParGen, TakesEachElementByItself)
{
    TempDir dir;
    write_file(dir / "ParGen.xml", GetParam().file);
    EXPECT_EQ(read_par_gen_file(dir / "ParGen.xml"), GetParam().expected);
}

// The exact text the writer emits for Stored. It serves both as read input and as the expected
// written file, so its element order matters.
const std::string Stored_Values = "<CANopen_ID>0x0A</CANopen_ID><CANopen_Baud>3</CANopen_Baud>"
                                  "<CANopen_Set_Ope>1</CANopen_Set_Ope><CANopen_Set_Ope_Net>1</CANopen_Set_Ope_Net>"
                                  "<CANopen_Delay>5</CANopen_Delay><CANopen_SDO_TO>$C350</CANopen_SDO_TO>"
                                  "<Serial_Serial>1</Serial_Serial><Serial_Baud>2</Serial_Baud>"
                                  "<Serial_Par>2</Serial_Par>";

// CANopen_ID, CANopen_Delay and CANopen_SDO_TO are kept as typed text such as 0x0A and $C350. The
// other six fields are numbers or boxes.
const CommParams Stored = with([](CommParams& p) {
    p.CANopen_ID = "0x0A";
    p.CANopen_Baud = 3;
    p.CANopen_Set_Ope = true;
    p.CANopen_Set_Ope_Net = true;
    p.CANopen_Delay = "5";
    p.CANopen_SDO_TO = "$C350";
    p.Serial_Serial = 1;
    p.Serial_Baud = 2;
    p.Serial_Par = 2;
});

// Worked ranges: CANopen_Baud accepts 3 and rejects 8. Serial_Serial accepts 1 and rejects 2.
// Serial_Par accepts 2 and rejects 3. A leading space is accepted in a list index, but a trailing
// space is not: " 0x6" reads as 6, while "1 " keeps the default. For the boxes, "true" and " 1"
// both leave them unchecked.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadParGen,
    testing::Values(
        ReadCase{"AllNine", "<Par_Gen>" + Stored_Values + "</Par_Gen><!--SW_VERSION = 1.001-->", Stored},
        ReadCase{"IndentedFile", "<Par_Gen>\n  <CANopen_ID>7</CANopen_ID>\n  <Serial_Par>1</Serial_Par>\n</Par_Gen>\n",
                 with([](CommParams& p) {
                     // Line breaks and indentation between elements do not stop each element from
                     // being read.
                     p.CANopen_ID = "7";
                     p.Serial_Par = 1;
                 })},
        ReadCase{"SomeElementsMissing",
                 "<Par_Gen><CANopen_Delay>9</CANopen_Delay><Serial_Baud>0</Serial_Baud></Par_Gen>",
                 with([](CommParams& p) {
                     p.CANopen_Delay = "9";
                     p.Serial_Baud = 0;
                 })},
        ReadCase{"RootNameIsNotChecked", "<Other><CANopen_ID>99</CANopen_ID></Other>",
                 with([](CommParams& p) { p.CANopen_ID = "99"; })},
        ReadCase{"DeclarationFirstGivesDefaults", "<?xml version=\"1.0\"?><Par_Gen>" + Stored_Values + "</Par_Gen>",
                 CommParams{}},
        ReadCase{"CommentFirstGivesDefaults", "<!--x--><Par_Gen>" + Stored_Values + "</Par_Gen>", CommParams{}},
        ReadCase{"EditsKeepTheirTextUnchecked",
                 "<Par_Gen><CANopen_ID>abc</CANopen_ID><CANopen_Delay> 300</CANopen_Delay>"
                 "<CANopen_SDO_TO><![CDATA[1<2]]></CANopen_SDO_TO></Par_Gen>",
                 with([](CommParams& p) {
                     p.CANopen_ID = "abc";
                     // The leading space is kept, because text fields are taken unchecked.
                     p.CANopen_Delay = " 300";
                     // CDATA content is taken as plain text, so the < arrives unescaped.
                     p.CANopen_SDO_TO = "1<2";
                 })},
        ReadCase{"EmptyElementsGiveEmptyEdits",
                 "<Par_Gen><CANopen_ID/><CANopen_Delay></CANopen_Delay><CANopen_SDO_TO></CANopen_SDO_TO></Par_Gen>",
                 with([](CommParams& p) {
                     // An empty element gives an empty string, not the default.
                     p.CANopen_ID = "";
                     p.CANopen_Delay = "";
                     p.CANopen_SDO_TO = "";
                 })},
        ReadCase{"EditsWithoutPlainTextGiveDefaults",
                 "<Par_Gen><CANopen_ID><v>5</v></CANopen_ID><CANopen_Delay>1<!--c-->2</CANopen_Delay></Par_Gen>",
                 CommParams{}},
        ReadCase{"ListIndexesInAnyIntegerForm",
                 "<Par_Gen><CANopen_Baud>$2</CANopen_Baud><Serial_Baud> 0x6</Serial_Baud></Par_Gen>",
                 with([](CommParams& p) {
                     // The $ prefix is read as an integer form, so $2 gives 2.
                     p.CANopen_Baud = 2;
                     p.Serial_Baud = 6;
                 })},
        // An index that selects nothing would be saved back as -1; it takes the default.
        ReadCase{"ListIndexesOutsideTheirListGiveDefaults",
                 "<Par_Gen><CANopen_Baud>8</CANopen_Baud><Serial_Serial>2</Serial_Serial>"
                 "<Serial_Baud>-1</Serial_Baud><Serial_Par>3</Serial_Par></Par_Gen>",
                 CommParams{}},
        ReadCase{"ListIndexesThatAreNoNumbersGiveDefaults",
                 "<Par_Gen><CANopen_Baud>fast</CANopen_Baud><Serial_Serial/><Serial_Baud>1 </Serial_Baud>"
                 "<Serial_Par><p>1</p></Serial_Par></Par_Gen>",
                 CommParams{}},
        ReadCase{
            "BoxesAreCheckedOnlyByExactlyOne",
            "<Par_Gen><CANopen_Set_Ope>true</CANopen_Set_Ope><CANopen_Set_Ope_Net> 1</CANopen_Set_Ope_Net></Par_Gen>",
            CommParams{}},
        ReadCase{"FirstOfTwoSameNamedElementsCounts",
                 "<Par_Gen><CANopen_ID>1</CANopen_ID><CANopen_ID>2</CANopen_ID></Par_Gen>",
                 with([](CommParams& p) { p.CANopen_ID = "1"; })}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(ParGenFile, MissingFileGivesTheDefaults)
{
    TempDir dir;
    const CommParams p = read_par_gen_file(dir / "ParGen.xml");
    // The defaults in full. CANopen_ID and CANopen_SDO_TO default to text, the lists to indexes.
    EXPECT_EQ(p.CANopen_ID, "10");
    EXPECT_EQ(p.CANopen_Baud, 7);
    EXPECT_FALSE(p.CANopen_Set_Ope);
    EXPECT_FALSE(p.CANopen_Set_Ope_Net);
    EXPECT_EQ(p.CANopen_Delay, "0");
    EXPECT_EQ(p.CANopen_SDO_TO, "10000");
    EXPECT_EQ(p.Serial_Serial, 0);
    EXPECT_EQ(p.Serial_Baud, 7);
    EXPECT_EQ(p.Serial_Par, 0);
}

TEST(ParGenFile, NotWellFormedRaisesNamingTheFile)
{
    TempDir dir;
    // CANopen_ID is never closed, so the document is not well formed.
    write_file(dir / "ParGen.xml", "<Par_Gen><CANopen_ID>1</Par_Gen>");
    try {
        read_par_gen_file(dir / "ParGen.xml");
        FAIL() << "no error raised";
    } catch (const XmlError& e) {
        // The message must contain the file's path, so the user can tell which file failed.
        EXPECT_NE(std::string(e.what()).find(dir / "ParGen.xml"), std::string::npos) << e.what();
    }
}

TEST(ParGenFile, WritesRootNineElementsInOrderThenTheComment)
{
    TempDir dir;
    // Written output must match Stored_Values exactly, with the version comment after the root.
    write_par_gen_file(dir / "ParGen.xml", Stored);
    EXPECT_EQ(read_file(dir / "ParGen.xml"), "<Par_Gen>" + Stored_Values + "</Par_Gen><!--SW_VERSION = 1.001-->");

    // Boxes are written as 0 or 1, and each text field is written as its text.
    write_par_gen_file(dir / "ParGen.xml", CommParams{});
    EXPECT_EQ(read_file(dir / "ParGen.xml"),
              "<Par_Gen><CANopen_ID>10</CANopen_ID><CANopen_Baud>7</CANopen_Baud>"
              "<CANopen_Set_Ope>0</CANopen_Set_Ope><CANopen_Set_Ope_Net>0</CANopen_Set_Ope_Net>"
              "<CANopen_Delay>0</CANopen_Delay><CANopen_SDO_TO>10000</CANopen_SDO_TO>"
              "<Serial_Serial>0</Serial_Serial><Serial_Baud>7</Serial_Baud><Serial_Par>0</Serial_Par>"
              "</Par_Gen><!--SW_VERSION = 1.001-->");
}

TEST(ParGenFile, WhatIsWrittenReadsBackTheSameAndSavingAgainGivesTheSameFile)
{
    TempDir dir;
    const std::string path = dir / "ParGen.xml";
    // Typed values that the reader would keep unchanged: a leading space, an empty delay, and
    // characters that XML must escape.
    const CommParams typed = with([](CommParams& p) {
        p.CANopen_ID = " 0x7f";
        p.CANopen_Delay = "";
        // &, <, > and the quotes must be escaped on writing and restored on reading for back to
        // equal typed.
        p.CANopen_SDO_TO = "a&b<c>\"d\"";
        p.CANopen_Set_Ope_Net = true;
        p.Serial_Serial = 1;
    });
    write_par_gen_file(path, typed);
    const std::string first = read_file(path);
    const CommParams back = read_par_gen_file(path);
    EXPECT_EQ(back, typed);
    // A second save of what was read back must give byte for byte the same file.
    write_par_gen_file(path, back);
    EXPECT_EQ(read_file(path), first);
}

TEST(ParGenFile, UnwritableFileRaisesNamingIt)
{
    TempDir dir;
    // The parent folder does not exist, so the file cannot be created.
    const std::string path = dir / "missing-folder/ParGen.xml";
    try {
        write_par_gen_file(path, CommParams{});
        FAIL() << "no error raised";
    } catch (const std::system_error& e) {
        // The system_error's message must name the path that could not be written.
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

} // namespace
