/*
 * Tests loading and saving one PDO table as an XML file whose row elements carry COB-ID, Dimension
 * and Mnemonic attributes. read_pdo_file takes a path and Pdo_Grid_Rows and returns the rows it
 * read together with an optional error that starts with that path. The cases show that it stops
 * after ten rows or at the first row missing an attribute, and that it treats a missing file as an
 * empty table. write_pdo_file writes the compact form these reads expect, and it raises
 * std::system_error naming the path when it cannot write. Each test works in its own TempDir.
 */
#include "project/pdo_file.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <system_error>

namespace {

using Rows = std::vector<PdoEntry>;

// count numbered rows, then extra, in a receive table.
std::string rows_xml(int count, const std::string& extra = "")
{
    std::string xml = "<RPDO>";
    for (int i = 1; i <= count; ++i)
        xml += "<row COB-ID=\"" + std::to_string(i) + "\" Dimension=\"8\" Mnemonic=\"m" + std::to_string(i) + "\"/>";
    return xml + extra + "</RPDO>";
}

// The rows that reading rows_xml(count) should give, for the cases that expect the first ten rows.
Rows numbered_rows(int count)
{
    Rows rows;
    for (int i = 1; i <= count; ++i) {
        // Appended, not "m" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on that form.
        std::string mnemonic = "m";
        mnemonic += std::to_string(i);
        rows.push_back({std::to_string(i), "8", mnemonic});
    }
    return rows;
}

struct ReadCase {
    const char* name;
    friend void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }
    std::string file;
    // Expected even when an error is expected: the cells read before the failing attribute are
    // kept.
    Rows rows;
    std::optional<std::string> error; // the message after the file's path
};

class ReadPdoFile : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadPdoFile, FillsRowsUntilTenOrTheFirstError)
{
    TempDir dir;
    const std::string path = dir / "RPDOs.xml";
    write_file(path, GetParam().file);
    // Pdo_Grid_Rows is passed as the row limit, and the twelve row case shows it to be ten.
    const PdoFileContents got = read_pdo_file(path, Pdo_Grid_Rows);
    EXPECT_EQ(got.rows, GetParam().rows);
    if (GetParam().error)
        EXPECT_EQ(got.error, path + *GetParam().error);
    else
        EXPECT_EQ(got.error, std::nullopt);
}

// Attribute text is kept as written, untrimmed as in " 2" and with entities decoded as in "&amp;".
// The root's name is not checked. With an XML declaration in front, no rows and no error result.
// Attributes are read COB-ID first: a missing Mnemonic keeps that row's COB-ID and Dimension,
// while a missing COB-ID leaves its row empty, and either one stops reading, so later rows are not
// read. A comment counts as an entry and is numbered like one. The name generator turns each
// case's name into the gtest test name.
INSTANTIATE_TEST_SUITE_P(
    Files, ReadPdoFile,
    testing::Values(
        ReadCase{"TextsAsWritten",
                 "<RPDO>\n <row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"Speed &amp; dir\"/>\n"
                 " <row COB-ID=\"385\" Dimension=\" 2\" Mnemonic=\"\"/>\n</RPDO>",
                 {{"0x181", "8", "Speed & dir"}, {"385", " 2", ""}},
                 std::nullopt},
        ReadCase{"AttributesInAnyOrderAndRootNameUnchecked",
                 "<X><row Mnemonic=\"m\" Dimension=\"1\" COB-ID=\"5\"/></X>",
                 {{"5", "1", "m"}},
                 std::nullopt},
        ReadCase{"EmptyRoot", "<RPDO/>", {}, std::nullopt},
        ReadCase{"DeclarationFirstGivesNoRows", "<?xml version=\"1.0\"?>" + rows_xml(2), {}, std::nullopt},
        ReadCase{"TwelveRowsGiveTheFirstTen", rows_xml(12), numbered_rows(10), std::nullopt},
        // The eleventh row is never looked at, so its missing attribute is no error.
        ReadCase{"RowsBeyondTenAreNotRead", rows_xml(10, "<row/>"), numbered_rows(10), std::nullopt},
        ReadCase{"MissingMnemonicKeepsTheCellsBeforeIt",
                 "<RPDO><row COB-ID=\"1\" Dimension=\"8\" Mnemonic=\"a\"/><row COB-ID=\"2\" Dimension=\"4\"/>"
                 "<row COB-ID=\"3\" Dimension=\"8\" Mnemonic=\"c\"/></RPDO>",
                 {{"1", "8", "a"}, {"2", "4", ""}},
                 ": entry 2 has no Mnemonic attribute"},
        ReadCase{"MissingCobIdStopsAtItsRow",
                 "<RPDO><row COB-ID=\"1\" Dimension=\"8\" Mnemonic=\"a\"/><row Dimension=\"4\" Mnemonic=\"b\"/></RPDO>",
                 {{"1", "8", "a"}, {}},
                 ": entry 2 has no COB-ID attribute"},
        ReadCase{"ACommentIsAnEntryWithoutAttributes",
                 "<RPDO><!--note--><row COB-ID=\"1\" Dimension=\"8\" Mnemonic=\"\"/></RPDO>",
                 {{}},
                 ": entry 1 has no COB-ID attribute"}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

TEST(PdoFile, MissingFileGivesAnEmptyTable)
{
    TempDir dir;
    // No file at the path is not an error: the table simply starts empty.
    const PdoFileContents got = read_pdo_file(dir / "TPDOs.xml", Pdo_Grid_Rows);
    EXPECT_TRUE(got.rows.empty());
    EXPECT_EQ(got.error, std::nullopt);
}

TEST(PdoFile, NotWellFormedGivesNoRowsAndAnErrorNamingTheFile)
{
    TempDir dir;
    // The root element is never closed, so the text is not well-formed XML.
    write_file(dir / "TPDOs.xml", "<TPDO><row COB-ID=\"1\" Dimension=\"8\" Mnemonic=\"a\"/>");
    const PdoFileContents got = read_pdo_file(dir / "TPDOs.xml", Pdo_Grid_Rows);
    EXPECT_TRUE(got.rows.empty());
    ASSERT_TRUE(got.error);
    // rfind with position 0 can only match at the start, so this checks that the error begins with
    // the path.
    EXPECT_EQ(got.error->rfind(dir / "TPDOs.xml", 0), 0u) << *got.error;
}

TEST(PdoFile, WritesOneRowPerEntryWithTheThreeAttributesInOrder)
{
    TempDir dir;
    // Receive writes an RPDO root and Transmit a TPDO root; rows follow one another with no
    // declaration, indentation or line breaks.
    write_pdo_file(dir / "RPDOs.xml", PdoDirection::Receive, Rows{{"0x181", "8", "Speed"}, {"$201", "2", ""}});
    EXPECT_EQ(read_file(dir / "RPDOs.xml"),
              "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"Speed\"/>"
              "<row COB-ID=\"$201\" Dimension=\"2\" Mnemonic=\"\"/></RPDO>");

    write_pdo_file(dir / "TPDOs.xml", PdoDirection::Transmit, Rows{});
    // An empty table is written as a self-closing root.
    EXPECT_EQ(read_file(dir / "TPDOs.xml"), "<TPDO/>");
}

TEST(PdoFile, WhatIsWrittenReadsBackUnchanged)
{
    TempDir dir;
    // Holds characters that XML must escape, and leading and trailing blanks, which must come back
    // unchanged.
    const Rows table{{" 0x7FF", "8", "a<b & \"c\""}, {"1", "1", "  spaced  "}};
    write_pdo_file(dir / "TPDOs.xml", PdoDirection::Transmit, table);
    const PdoFileContents got = read_pdo_file(dir / "TPDOs.xml", Pdo_Grid_Rows);
    EXPECT_EQ(got.rows, table);
    EXPECT_EQ(got.error, std::nullopt);
}

TEST(PdoFile, UnwritableFileRaisesNamingIt)
{
    TempDir dir;
    // The directory "gone" is never created, so the file cannot be opened for writing.
    const std::string path = dir / "gone/RPDOs.xml";
    try {
        write_pdo_file(path, PdoDirection::Receive, Rows{});
        // Reached only when write_pdo_file returns normally instead of throwing.
        FAIL() << "no error raised";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
}

} // namespace
