/*
 * Tests the reading and writing of the receive and transmit PDO tables as comma-separated text. A
 * parameterised suite gives read_pdo_tables_csv one text per case. It then checks either the rows
 * parsed into each table or, in order, the line, column and message fragment of every problem
 * reported. Rows are compared only when no problem is expected. Further tests pin the exact text
 * pdo_tables_csv writes, show that what it writes reads back unchanged, show that reading ends at
 * the end of the given string_view, and show how a problem becomes a "file:line: message" line.
 */
#include "project/pdo_csv.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using Rows = std::vector<PdoEntry>;

const std::string Header = "Table,Row,COB-ID,Dimension,Mnemonic\r\n";

// A problem as a test names it: its line, its column, and a part of its message.
struct Expected {
    std::size_t line;
    // The header name of the column at fault, or empty when the problem concerns the whole text or
    // line, as with no header, a field count that differs from the header's, or an unclosed quote.
    std::string column;
    // Only has to occur somewhere in the message, found with find, so a case can name the telling
    // part without spelling out the whole message.
    std::string words;
};

struct CsvCase {
    const char* name;
    // A hidden friend that gtest finds by argument-dependent lookup, so a failing case is printed
    // by its name rather than as its raw bytes.
    friend void PrintTo(const CsvCase& c, std::ostream* os) { *os << c.name; }
    std::string text;
    Rows receive; // when no problem is expected
    Rows transmit;
    // Defaults to empty so that success cases can leave it out; the reader must report exactly
    // this many problems, in this order.
    std::vector<Expected> problems = {};
};

class ReadPdoTablesCsv : public testing::TestWithParam<CsvCase> {};

TEST_P(ReadPdoTablesCsv, GivesTheTablesOrNamesEveryLineAndColumnAtFault)
{
    const CsvCase& c = GetParam();
    const PdoCsvTables read = read_pdo_tables_csv(c.text);
    // ASSERT rather than EXPECT: the loop below indexes read.problems by the expected indices and
    // would run past its end if the counts differed; the first real message is shown to explain
    // the mismatch.
    ASSERT_EQ(read.problems.size(), c.problems.size()) << (read.problems.empty() ? "" : read.problems[0].message);
    for (std::size_t i = 0; i < c.problems.size(); ++i) {
        EXPECT_EQ(read.problems[i].line, c.problems[i].line) << read.problems[i].message;
        EXPECT_EQ(read.problems[i].column, c.problems[i].column) << read.problems[i].message;
        // A substring match, so messages may carry more text, such as the row prefix, than a case
        // names.
        EXPECT_NE(read.problems[i].message.find(c.problems[i].words), std::string::npos) << read.problems[i].message;
    }
    // Tables are compared only for cases without problems, so these tests fix nothing about the
    // rows a failing read leaves behind.
    if (c.problems.empty()) {
        EXPECT_EQ(read.receive, c.receive);
        EXPECT_EQ(read.transmit, c.transmit);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadPdoTablesCsv,
    testing::Values(
        CsvCase{"OnlyTheHeaderIsTwoEmptyTables", Header, {}, {}},
        CsvCase{"RowsOfBothTablesInAnyInterleaving",
                Header + "receive,1,0x181,8,Speed\r\ntransmit,1,385,2,\r\nreceive,2,$7FF,1,Last\r\n",
                {{"0x181", "8", "Speed"}, {"$7FF", "1", "Last"}},
                {{"385", "2", ""}}},
        CsvCase{"LineFeedsAloneAndNoLastLineBreak",
                "Table,Row,COB-ID,Dimension,Mnemonic\nreceive,1,1,1,a\nreceive,2,2,2,b",
                {{"1", "1", "a"}, {"2", "2", "b"}},
                {}},
        CsvCase{
            "AByteOrderMarkBeforeTheHeader", "\xEF\xBB\xBF" + Header + "transmit,1,1,1,x\r\n", {}, {{"1", "1", "x"}}},
        CsvCase{"QuotedFieldsKeepCommasQuotesAndSpaces",
                Header + "\"receive\",\"1\",\"0x181\",8,\" Speed, \"\"left\"\" \"\r\n",
                {{"0x181", "8", " Speed, \"left\" "}},
                {}},
        CsvCase{
            "AQuoteInsideAnUnquotedFieldIsText", Header + "receive,1,1,1,5\" pipe\r\n", {{"1", "1", "5\" pipe"}}, {}},
        CsvCase{"ColumnsInAnotherOrder",
                "Mnemonic,COB-ID,Table,Dimension,Row\r\nName,0x201,transmit,4,1\r\n",
                {},
                {{"0x201", "4", "Name"}}},
        CsvCase{"EmptyLinesAndLinesOfEmptyFieldsAreSkipped",
                "\r\n" + Header + "\r\n,,,,\r\nreceive,1,1,1,\r\n\r\n",
                {{"1", "1", ""}},
                {}},
        CsvCase{"UTF8MnemonicsAreKept",
                Header + "receive,1,1,1,Drehzahl \xC3\xA4 \xE2\x82\xAC\r\n",
                {{"1", "1", "Drehzahl \xC3\xA4 \xE2\x82\xAC"}},
                {}},
        CsvCase{"ACobIdTwoRowsShareIsNoProblem",
                Header + "receive,1,385,1,\r\ntransmit,1,0x181,1,\r\n",
                {{"385", "1", ""}},
                {{"0x181", "1", ""}}},
        CsvCase{"CobId0InTheReceiveTable", Header + "receive,1,0,1,NMT\r\n", {{"0", "1", "NMT"}}, {}},

        CsvCase{"NoText", "", {}, {}, {{1, "", "no header"}}},
        CsvCase{"NoHeader", "receive,1,0x181,8,Speed\r\n", {}, {}, {{1, "", "the first line is no header"}}},
        CsvCase{"AnUnknownColumn",
                "Table,Row,COB-ID,Dimension,Mnemonic,Comment\r\n",
                {},
                {},
                {{1, "Comment", "unknown column \"Comment\""}}},
        CsvCase{"AMissingColumn",
                "Table,Row,COB-ID,Dimension\r\nreceive,1,1,1\r\n",
                {},
                {},
                {{1, "Mnemonic", "no column Mnemonic"}}},
        CsvCase{
            "AColumnNamedTwice", "Table,Row,COB-ID,Dimension,Mnemonic,Row\r\n", {}, {}, {{1, "Row", "named twice"}}},
        CsvCase{"ALineWithFewerFieldsThanTheHeader",
                Header + "receive,1,1,1,a\r\nreceive,2,2,2\r\n",
                {},
                {},
                {{3, "", "4 fields where the header names 5"}}},
        CsvCase{"ATableThatIsNeitherWord",
                Header + "Receive,1,1,1,\r\n",
                {},
                {},
                {{2, "Table", "Table \"Receive\" is neither receive nor transmit"}}},
        CsvCase{"RowsOutOfOrder",
                Header + "receive,2,1,1,\r\n",
                {},
                {},
                {{2, "Row", "receive row 1: Row \"2\" where 1 comes next"}}},
        CsvCase{"ElevenRowsOfOneTable",
                Header
                    + "receive,1,1,1,\r\nreceive,2,2,1,\r\nreceive,3,3,1,\r\nreceive,4,4,1,\r\nreceive,5,5,1,\r\n"
                      "receive,6,6,1,\r\nreceive,7,7,1,\r\nreceive,8,8,1,\r\nreceive,9,9,1,\r\nreceive,10,10,1,\r\n"
                      "transmit,1,11,1,\r\nreceive,11,12,1,\r\n",
                {},
                {},
                {{13, "Row", "receive row 11: the receive table holds at most 10 rows"}}},
        CsvCase{"ALineBreakInAQuotedMnemonicAndTheLinesAfterIt",
                Header + "receive,1,1,1,\"two\r\nlines\"\r\ntransmit,1,0,1,\r\n",
                {},
                {},
                {{2, "Mnemonic", "receive row 1: Mnemonic \"two\\r\\nlines\" holds a line break"},
                 {4, "COB-ID", "transmit row 1: COB-ID \"0\" is not between 0x001 and 0x7FF"}}},
        CsvCase{"ACarriageReturnAloneInAField",
                Header + "receive,1,1,1,a\rb\r\n",
                {},
                {},
                {{2, "Mnemonic", "holds a line break"}}},
        CsvCase{"ATabInACell", Header + "receive,1,1,1,a\tb\r\n", {}, {}, {{2, "Mnemonic", "holds a tab"}}},
        CsvCase{"AControlCharacterInACobId",
                Header + "transmit,1,\"1\x1B\",1,\r\n",
                {},
                {},
                {{2, "COB-ID", "holds a control character"}, {2, "COB-ID", "is not between 0x001 and 0x7FF"}}},
        CsvCase{"EveryCellOutOfItsEditorsRange",
                Header + "receive,1,0x800,9,\r\nreceive,2,,1,\r\nreceive,3,1,,\r\ntransmit,1,2047,0,\r\n",
                {},
                {},
                {{2, "COB-ID", "receive row 1: COB-ID \"0x800\" is not between 0x000 and 0x7FF"},
                 {2, "Dimension", "receive row 1: Dimension \"9\" is not between 1 and 8"},
                 {3, "COB-ID", "receive row 2: COB-ID \"\" is not between"},
                 {4, "Dimension", "receive row 3: Dimension \"\" is not between 1 and 8"},
                 {5, "Dimension", "transmit row 1: Dimension \"0\" is not between 1 and 8"}}},
        CsvCase{"AQuoteThatNoQuoteCloses",
                Header + "receive,1,1,1,\"open\r\nreceive,2,2,2,\r\n",
                {},
                {},
                {{2, "", "no quote closes"}}},
        CsvCase{"TextAfterAClosingQuote",
                Header + "\r\nreceive,1,1,1,\"a\"b\r\n",
                {},
                {},
                {{3, "", "text follows the quote that closes a field"}}},
        CsvCase{"BytesThatAreNotUTF8",
                Header + "receive,1,1,1,a\r\nreceive,2,2,2,M\xE4rz\r\n",
                {},
                {},
                {{3, "", "not UTF-8"}}}));

// Pins the written form: the fixed header, then receive rows and then transmit rows, each numbered
// from 1. A field holding a comma, quote or line break is quoted, with inner quotes doubled. A
// bare "\n" stays inside its quotes even though lines end in CRLF, and an empty Mnemonic is
// written with nothing after its comma.
TEST(PdoTablesCsv, WritesAHeaderAndEveryRowQuotingWhatNeedsIt)
{
    const Rows receive{{"0x181", "8", "Speed, \"left\""}, {"0", "1", ""}};
    const Rows transmit{{"385", "2", "two\nlines"}};
    EXPECT_EQ(pdo_tables_csv(receive, transmit),
              "Table,Row,COB-ID,Dimension,Mnemonic\r\n"
              "receive,1,0x181,8,\"Speed, \"\"left\"\"\"\r\n"
              "receive,2,0,1,\r\n"
              "transmit,1,385,2,\"two\nlines\"\r\n");
}

// The rows mix leading and inner blanks, commas, quotes, a "$" prefix and non-ASCII bytes, so the
// writer must quote whatever the reader would otherwise split or change.
TEST(PdoTablesCsv, WhatItWritesReadsBackTheSame)
{
    const Rows receive{{"0x181", "8", "\"quoted\""}, {" 5", "1", " spaces ,commas, "}, {"$7FF", "8", "\xC3\xA4"}};
    const Rows transmit{{"1", "1", ","}, {"0x7FF", "2", "\""}};
    const PdoCsvTables read = read_pdo_tables_csv(pdo_tables_csv(receive, transmit));
    // The streamed front() is evaluated only when the expectation fails, which is only when
    // problems is non-empty, so it never reads an empty vector.
    EXPECT_TRUE(read.problems.empty()) << read.problems.front().message;
    EXPECT_EQ(read.receive, receive);
    EXPECT_EQ(read.transmit, transmit);
}

TEST(PdoTablesCsv, ReadsOnlyTheTextItIsGivenWhenItEndsInAComma)
{
    // What follows the text in memory, a quote here, is none of it.
    const std::string memory = Header + "receive,1,1,1,\"beyond\"";
    // The view stops just after the last comma, so the row's Mnemonic field is empty; the quote
    // that follows in the same buffer must not be taken as the start of a quoted field.
    const std::string_view text = std::string_view(memory).substr(0, memory.find("\"beyond"));
    const PdoCsvTables read = read_pdo_tables_csv(text);
    EXPECT_TRUE(read.problems.empty()) << read.problems.front().message;
    EXPECT_EQ(read.receive, (Rows{{"1", "1", ""}}));
}

TEST(PdoTablesCsv, AProblemLineNamesTheFileAndLine)
{
    // The message is prefixed with the file name and the problem's line, joined by colons, and is
    // otherwise kept unchanged.
    EXPECT_EQ(
        pdo_csv_problem_line("t.csv", {4, "COB-ID", "receive row 3: COB-ID \"x\" is not between 0x000 and 0x7FF"}),
        "t.csv:4: receive row 3: COB-ID \"x\" is not between 0x000 and 0x7FF");
}

} // namespace
