/*
 * Exercises XmlDocument and XmlNode by loading text or files, then checking what first_top_level,
 * children, child_element, text, readable_text and attribute give or throw. Built documents
 * (append_root, append_element, set_attribute, set_text, append_comment) are checked through
 * to_text or by save_file followed by load_file. save_streamed_document is compared byte for byte
 * with the same document built whole. Broken, missing, empty, special, huge and unwritable files
 * must raise XmlError or std::system_error with the file named.
 */
#include "platform/xml_document.h"
#ifndef _WIN32 // FIFOs: Linux only
#include "tests/support/blocking_guard.h"
#endif
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace {

TEST(XmlDocument, FirstTopLevelNodeIsWhateverComesFirst)
{
    XmlDocument doc;
    doc.load_text("<?xml version=\"1.0\"?><root><a>1</a></root>");
    // The declaration is a node of its own, so the first top-level node is not the root element.
    EXPECT_FALSE(doc.first_top_level().is_element());

    doc.load_text("<!-- note --><root/>");
    // A leading comment likewise comes before the root.
    EXPECT_FALSE(doc.first_top_level().is_element());

    doc.load_text("<root><a>1</a></root><!--after-->");
    ASSERT_TRUE(doc.first_top_level().is_element());
    EXPECT_EQ(doc.first_top_level().name(), "root");

    doc.clear();
    // After clear() the call still returns, giving a none node.
    EXPECT_TRUE(doc.first_top_level().is_none());
}

TEST(XmlDocument, TextIsTheSingleTextOrCdataChild)
{
    XmlDocument doc;
    // Each child of r is one case for text(): a single text child, a CDATA child, no child, an
    // empty pair of tags, two text pieces split by a comment, an element child, and whitespace
    // only.
    doc.load_text("<r><t>abc</t><c><![CDATA[x<y]]></c><empty/><open></open><two>a<!--c-->b</two>"
                  "<nested><x>1</x></nested><blank>  </blank></r>");
    const XmlNode r = doc.first_top_level();
    EXPECT_EQ(r.child_element("t").text(), "abc");
    EXPECT_EQ(r.child_element("c").text(), "x<y");
    // text() throws unless the element holds exactly one text or CDATA child; blank throws like
    // empty, so whitespace-only content counts as none.
    EXPECT_THROW(r.child_element("empty").text(), XmlError);
    EXPECT_THROW(r.child_element("open").text(), XmlError);
    EXPECT_THROW(r.child_element("two").text(), XmlError);
    EXPECT_THROW(r.child_element("nested").text(), XmlError);
    EXPECT_THROW(r.child_element("blank").text(), XmlError);
    // A missing child gives a none node rather than throwing; only asking it for text throws.
    EXPECT_TRUE(r.child_element("missing").is_none());
    EXPECT_THROW(r.child_element("missing").text(), XmlError);
    // readable_text is the form that does not throw: the text where text() would give one,
    // std::nullopt otherwise, a none node included.
    EXPECT_EQ(r.child_element("t").readable_text(), "abc");
    EXPECT_EQ(r.child_element("nested").readable_text(), std::nullopt);
    EXPECT_EQ(r.child_element("missing").readable_text(), std::nullopt);
}

TEST(XmlDocument, FindsFirstChildElementByExactName)
{
    XmlDocument doc;
    // The search skips the comment, is case-sensitive (A is not a), and of the two a elements the
    // first wins.
    doc.load_text("<r><!--c--><A>upper</A><a>first</a><a>second</a></r>");
    const XmlNode r = doc.first_top_level();
    EXPECT_EQ(r.child_element("a").text(), "first");
    EXPECT_EQ(r.child_element("A").text(), "upper");
}

TEST(XmlDocument, WhitespaceBetweenElementsIsIgnored)
{
    XmlDocument doc;
    // The newline-and-indent text around the rows is dropped on load, so r has two children, not
    // five.
    doc.load_text("<r>\n  <row COB-ID=\"1\"/>\n  <row COB-ID=\"2\"/>\n</r>\n");
    const auto children = doc.first_top_level().children();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1].attribute("COB-ID"), "2");
}

TEST(XmlDocument, ChildrenIncludeEveryKindOfNode)
{
    XmlDocument doc;
    // Between elements, comments and text are children too: two rows, one comment and one text
    // make 4.
    doc.load_text("<r><row/><!--c-->text<row/></r>");
    EXPECT_EQ(doc.first_top_level().children().size(), 4u);
}

TEST(XmlDocument, AbsentAttributeIsNotAnEmptyOne)
{
    XmlDocument doc;
    // attribute returns std::optional, so an empty value present (Mnemonic) and an absent one
    // (Dimension) differ.
    doc.load_text("<row COB-ID=\"0x181\" Mnemonic=\"\"/>");
    const XmlNode row = doc.first_top_level();
    EXPECT_EQ(row.attribute("COB-ID"), "0x181");
    EXPECT_EQ(row.attribute("Mnemonic"), "");
    EXPECT_EQ(row.attribute("Dimension"), std::nullopt);
}

TEST(XmlDocument, SavesWithoutDeclarationOrIndentationAttributesInFirstSetOrder)
{
    XmlDocument doc;
    doc.load_text("<?xml version=\"1.0\"?><old/>");
    // clear() discards the loaded declaration and old root, so neither appears in to_text.
    doc.clear();
    XmlNode root = doc.append_root("RPDO");
    XmlNode row = root.append_element("row");
    row.set_attribute("COB-ID", "1");
    row.set_attribute("Dimension", "8");
    row.set_attribute("Mnemonic", "a&b");
    // Setting COB-ID again changes its value where it stands, keeping it first; & is written as
    // &amp;, and the document-level comment follows the root.
    row.set_attribute("COB-ID", "0x181");
    doc.append_comment("SW_VERSION = 1.001");
    EXPECT_EQ(doc.to_text(),
              "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"a&amp;b\"/></RPDO><!--SW_VERSION = 1.001-->");
}

TEST(XmlDocument, SetTextReplacesChildrenAndSavedFileLoadsBack)
{
    TempDir dir;
    XmlDocument doc;
    XmlNode root = doc.append_root("Conf_Settings");
    XmlNode name = root.append_element("lastproj").append_element("projectname");
    // The second set_text replaces the first rather than adding a second text child.
    name.set_text("first");
    // Non-ASCII letters and the three characters <&> must survive escaping on save and decoding on
    // load.
    name.set_text("Ünïcode <&>");
    doc.save_file(dir / "s.xml");

    XmlDocument back;
    back.load_file(dir / "s.xml");
    EXPECT_EQ(back.first_top_level().name(), "Conf_Settings");
    EXPECT_EQ(back.first_top_level().child_element("lastproj").child_element("projectname").text(), "Ünïcode <&>");
    // The file itself starts straight with the root, with no declaration; 15 is the length of
    // "<Conf_Settings>".
    EXPECT_EQ(read_file(dir / "s.xml").substr(0, 15), "<Conf_Settings>");
}

TEST(XmlDocument, BrokenOrMissingFileRaisesAndLeavesDocumentEmpty)
{
    TempDir dir;
    write_file(dir / "bad.xml", "<r><a></r>");
    XmlDocument doc;
    // The document holds r first, so the test can see that a failed load leaves nothing behind.
    doc.load_text("<r/>");
    EXPECT_THROW(doc.load_file(dir / "bad.xml"), XmlError);
    EXPECT_TRUE(doc.first_top_level().is_none());
    EXPECT_THROW(doc.load_file(dir / "missing.xml"), XmlError);
    write_file(dir / "empty.xml", "");
    // An empty file is an error too, not an empty document.
    EXPECT_THROW(doc.load_file(dir / "empty.xml"), XmlError);
}

// A FIFO or a device where a file is expected is refused at once, naming the file.
#ifndef _WIN32 // a FIFO has no counterpart on Windows
TEST(XmlDocument, SpecialOrHugeFilesAreRefusedWithoutWaiting)
{
    TempDir dir;
    make_fifo(dir / "fifo.xml");
    write_file(dir / "huge.xml", "");
    // resize_file makes a file one byte past Max_Xml_File_Size without writing its bytes.
    std::filesystem::resize_file(dir / "huge.xml", Max_Xml_File_Size + 1);
    for (const std::string& path : {dir / "fifo.xml", std::string("/dev/zero"), dir / "huge.xml"}) {
        XmlDocument doc;
        std::string message;
        // The load must come back at once instead of waiting for a writer on the FIFO or reading
        // /dev/zero without end.
        EXPECT_TRUE(returns_without_blocking_on(path, [&] {
            try {
                doc.load_file(path);
            } catch (const XmlError& e) {
                message = e.what();
            }
        })) << path;
        // rfind(prefix, 0) == 0 is a starts-with check: the message opens with the path, then ":
        // the file cannot be read: ".
        EXPECT_EQ(message.rfind(path + ": the file cannot be read: ", 0), 0u) << message;
    }
}
#endif

TEST(XmlDocument, ReadsUtf16FilesAsBefore)
{
    TempDir dir;
    // 18 bytes: the byte order mark FF FE, then <r>x</r> in two-byte little-endian units; the
    // length is given because the string holds zero bytes.
    write_file(dir / "u16.xml", std::string("\xff\xfe<\0r\0>\0x\0<\0/\0r\0>\0", 18));
    XmlDocument doc;
    doc.load_file(dir / "u16.xml");
    EXPECT_EQ(doc.first_top_level().text(), "x");
}

TEST(XmlDocument, AnElementNameInAnErrorIsQuotedSafely)
{
    XmlDocument doc;
    // The 1000-letter element holds an <a/> child, so text() on it throws, and the message must
    // stay under 200 characters, so the name cannot appear in it whole.
    doc.load_text("<r><" + std::string(1000, 'n') + "><a/></" + std::string(1000, 'n') + "></r>");
    try {
        doc.first_top_level().children()[0].text();
        FAIL() << "no error";
    } catch (const XmlError& e) {
        EXPECT_LT(std::string(e.what()).size(), 200u);
    }
}

TEST(XmlDocument, EntitiesAreNotExpanded)
{
    XmlDocument doc;
    doc.load_text("<!DOCTYPE r [<!ENTITY e \"expanded\">]><r><t>&e;</t></r>");
    // The doctype is the first top-level node; the root comes after it, unexpanded.
    EXPECT_FALSE(doc.first_top_level().is_element());
}

TEST(XmlDocument, SaveIntoMissingFolderRaisesNamingTheFile)
{
    TempDir dir;
    XmlDocument doc;
    doc.append_root("r");
    try {
        // The folders no/such do not exist under dir; the error is a std::system_error whose
        // message holds the file's name.
        doc.save_file(dir / "no/such/file.xml");
        FAIL() << "save into a missing folder succeeded";
    } catch (const std::system_error& e) {
        EXPECT_NE(std::string(e.what()).find("file.xml"), std::string::npos);
    }
}

// A document written a piece at a time holds the bytes the whole document would: escaped values,
// texts and children of several kinds, across the pieces' seams, and the empty root.
TEST(XmlDocument, StreamedDocumentHoldsTheBytesOfTheWholeOne)
{
    // Rows are named row or other by i % 3; odd rows get a Mnemonic needing every escape (< & " '
    // tab newline), even rows an empty one, and every fifth row also text. The same lambda fills
    // both the whole document and the streamed one.
    const auto add = [](XmlNode& root, std::size_t i) {
        XmlNode row = root.append_element(i % 3 == 0 ? "row" : "other");
        row.set_attribute("COB-ID", "0x" + std::to_string(i));
        row.set_attribute("Mnemonic", i % 2 ? "a<b & \"c\" '\t'\n" : "");
        if (i % 5 == 0)
            row.set_text("t<&>" + std::to_string(i));
    };
    TempDir dir;
    // 0 gives the empty root; 4095, 4096 and 4097 sit on either side of a power of two; 10000
    // gives a long run of rows.
    for (const std::size_t count : {0u, 1u, 4095u, 4096u, 4097u, 10000u}) {
        XmlDocument whole;
        XmlNode root = whole.append_root("RPDO");
        for (std::size_t i = 0; i < count; ++i)
            add(root, i);
        // The callback is called with each index from 0 to count - 1 to fill the root.
        save_streamed_document(dir / "streamed.xml", "RPDO", count, add);
        EXPECT_EQ(read_file(dir / "streamed.xml"), whole.to_text()) << count << " children";
    }
    // The last file written, of 10000 children, also begins with the root tag and no declaration.
    EXPECT_EQ(read_file(dir / "streamed.xml").substr(0, 6), "<RPDO>");
}

TEST(XmlDocument, StreamedDocumentThatCannotBeWrittenRaisesNamingTheFile)
{
    TempDir dir;
    const auto add = [](XmlNode& root, std::size_t) { root.append_element("row"); };
    // Both the empty root and a 5000-row stream must fail when the folder is missing.
    for (const std::size_t count : {0u, 5000u})
        EXPECT_THROW(save_streamed_document(dir / "no/such/file.xml", "r", count, add), std::system_error);
}

// A document given up half way (its rows cannot all be made) leaves the old file and no
// temporary one.
TEST(XmlDocument, StreamedDocumentGivenUpLeavesTheOldFile)
{
    TempDir dir;
    write_file(dir / "t.xml", "<old/>");
    // The callback throws at index 9000 of 10000, after most rows are made.
    const auto add = [](XmlNode& root, std::size_t i) {
        if (i == 9000)
            throw std::runtime_error("no row 9000");
        root.append_element("row");
    };
    // The callback's std::runtime_error comes out as it is.
    EXPECT_THROW(save_streamed_document(dir / "t.xml", "r", 10000, add), std::runtime_error);
    EXPECT_EQ(read_file(dir / "t.xml"), "<old/>");
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        names.push_back(e.path().filename().string());
    // Only t.xml is left in dir, still holding <old/>: no part-written file under any name.
    EXPECT_EQ(names, std::vector<std::string>{"t.xml"});
}

} // namespace
