/*
 * Tests the COB-ID duplicate search. find_duplicate_cob_ids reads each table's COB-ID texts, or
 * BankEntry values, as numbers. It returns one DuplicateCobId for each identifier used more than
 * once, listing its uses with table, 1-based row and text. duplicate_cob_id_text turns a finding
 * into one sentence. duplicate_cob_id_question builds the question an editor asks before saving,
 * from the table being edited and the other table. The cases cover notations, repeats across
 * tables, ordering, a large table, the cap on named uses and the question's wording.
 */
#include "project/duplicate_cob_ids.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Texts = std::vector<std::string>;
using Rows = std::vector<PdoEntry>;
// Short names for the two tables, used in the expected CobIdUse values.
constexpr PdoDirection Rx = PdoDirection::Receive;
constexpr PdoDirection Tx = PdoDirection::Transmit;

struct FindCase {
    const char* name;
    friend void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }
    Texts receive;
    Texts transmit;
    std::vector<std::string> findings; // duplicate_cob_id_text of each, in order
};

class DuplicateCobIds : public testing::TestWithParam<FindCase> {};

TEST_P(DuplicateCobIds, AreFoundAsNumbersAndNamedWithTheirRows)
{
    std::vector<std::string> texts;
    // Each finding is turned into its sentence, so the cases can state the whole wording.
    for (const DuplicateCobId& d : find_duplicate_cob_ids(GetParam().receive, GetParam().transmit))
        texts.push_back(duplicate_cob_id_text(d));
    EXPECT_EQ(texts, GetParam().findings);
}

// Texts follow the integer text rule: leading blanks and a plus sign are allowed, but a trailing
// blank makes a text no number, so '0x181 ' never matches '0x181'. Findings come in order of first
// use, receive table first. Counts read 'twice', 'three times', then digits. The written forms are
// listed only when the texts differ. Identifiers print as 0x with three hex digits, 0 as 0x000,
// but a negative number keeps its decimal form.
INSTANTIATE_TEST_SUITE_P(
    Tables, DuplicateCobIds,
    testing::Values(
        FindCase{"NoTables", {}, {}, {}}, FindCase{"AllDifferent", {"0x181", "0x182"}, {"0x201", "0x181 "}, {}},
        FindCase{"SameTextInOneTable",
                 {"0x181", "0x281", "0x181"},
                 {},
                 {"COB-ID 0x181 is used twice: receive rows 1 and 3"}},
        FindCase{"OneNumberWrittenTwoWays",
                 {"385", "0x300", "0x181"},
                 {},
                 {"COB-ID 0x181 is used twice: receive rows 1 and 3 (written 385 and 0x181)"}},
        FindCase{"EveryFormOfTheRule",
                 {},
                 {"2047", "$7FF", "x7ff", " +0X7FF"},
                 {"COB-ID 0x7FF is used 4 times: transmit rows 1, 2, 3 and 4 (written 2047, $7FF, x7ff and  +0X7FF)"}},
        FindCase{"BetweenTheTables",
                 {"1", "0x181"},
                 {"0x181"},
                 {"COB-ID 0x181 is used twice: receive row 2 and transmit row 1"}},
        FindCase{"InBothTablesThreeTimes",
                 {"0x181", "7", "385"},
                 {"0x181"},
                 {"COB-ID 0x181 is used three times: receive rows 1 and 3 and transmit row 1 (written 0x181, 385 and "
                  "0x181)"}},
        FindCase{"InTheOrderOfFirstUse",
                 {"5", "9", "9", "5"},
                 {"3", "3"},
                 {"COB-ID 0x005 is used twice: receive rows 1 and 4",
                  "COB-ID 0x009 is used twice: receive rows 2 and 3",
                  "COB-ID 0x003 is used twice: transmit rows 1 and 2"}},
        FindCase{"ZeroIsAnIdentifierToo",
                 {"0", "0x0"},
                 {},
                 {"COB-ID 0x000 is used twice: receive rows 1 and 2 (written 0 and 0x0)"}},
        FindCase{"TextsThatAreNoNumberAreNoIdentifier", {"", "", "abc", "abc", "1 "}, {"1 "}, {}},
        FindCase{"ANegativeNumberFromAHandMadeFile",
                 {"-1", "-0x1"},
                 {},
                 {"COB-ID -1 is used twice: receive rows 1 and 2 (written -1 and -0x1)"}}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

TEST(DuplicateCobIds, GiveEachUseItsTableRowAndText)
{
    // Row 1's '1' is another identifier and is left out; each use keeps its own text, so the
    // transmit row stays '385'.
    EXPECT_EQ(find_duplicate_cob_ids(Texts{"1", "0x181"}, Texts{"385"}),
              (std::vector<DuplicateCobId>{{0x181, {{Rx, 2, "0x181"}, {Tx, 1, "385"}}, 2}}));
}

// 100000 distinct numbers plus one repeat in the other table: only 99999 is found, at receive row
// 100000, the last.
TEST(DuplicateCobIds, AreFoundInTablesOfAHundredThousandRows)
{
    Texts receive;
    for (int i = 0; i < 100'000; ++i)
        receive.push_back(std::to_string(i));
    const auto found = find_duplicate_cob_ids(receive, Texts{"99999"});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].uses, (std::vector<CobIdUse>{{Rx, 100'000, "99999"}, {Tx, 1, "99999"}}));
}

// A table of millions of rows keeps the first uses of an identifier and counts the rest: the
// finding stays one short line, and small.
TEST(DuplicateCobIds, NameTheFirstUsesAndCountTheRest)
{
    const std::vector<BankEntry> receive(30, BankEntry{0x181, 8});
    const std::vector<BankEntry> transmit{{0x181, 1}, {0x200, 1}};
    // 30 receive rows and one transmit row share 0x181, giving 31 uses. Only Named_Uses of them
    // are kept, here the first 20 receive rows. The sentence counts the other 11, the transmit row
    // among them.
    const auto found = find_duplicate_cob_ids(receive, transmit);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].count, 31u);
    EXPECT_EQ(found[0].uses.size(), Named_Uses);
    // Values from BankEntry have no text of their own, so each use's text is the number written as
    // 0x181.
    EXPECT_EQ(found[0].uses[1], (CobIdUse{Rx, 2, "0x181"}));
    EXPECT_EQ(duplicate_cob_id_text(found[0]),
              "COB-ID 0x181 is used 31 times: receive rows 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, "
              "18, 19 and 20, and 11 more rows");
}

// own_table holds the rows of the table being edited and other_table the other table's rows;
// question is nullopt when nothing needs asking.
struct QuestionCase {
    const char* name;
    friend void PrintTo(const QuestionCase& c, std::ostream* os) { *os << c.name; }
    PdoDirection own;
    Rows own_table;
    Rows other_table;
    std::optional<std::string> question;
};

class DuplicateCobIdQuestion : public testing::TestWithParam<QuestionCase> {};

TEST_P(DuplicateCobIdQuestion, NamesWhatTheEditorsTableShares)
{
    EXPECT_EQ(duplicate_cob_id_question(GetParam().own, GetParam().own_table, GetParam().other_table),
              GetParam().question);
}

// A repeat within the own table reads as find_duplicate_cob_ids' sentence. An own row whose
// identifier the other table uses is named with its row and the other table's rows, which count as
// one group even when they repeat among themselves. Several identifiers each take a line, and '
// Save anyway?' follows only the last. Repeats found only within the other table raise no
// question.
INSTANTIATE_TEST_SUITE_P(
    Editors, DuplicateCobIdQuestion,
    testing::Values(
        QuestionCase{"NoneShared", Rx, {{"1", "8", ""}, {"2", "8", ""}}, {{"3", "8", ""}}, std::nullopt},
        QuestionCase{"WithinTheReceiveTable",
                     Rx,
                     {{"385", "8", "a"}, {"2", "8", ""}, {"0x181", "8", "b"}},
                     {},
                     "COB-ID 0x181 is used twice: receive rows 1 and 3 (written 385 and 0x181). Save anyway?"},
        QuestionCase{"TheTransmitTableWithTheReceiveTableAsSaved",
                     Tx,
                     {{"0x181", "8", ""}},
                     {{"1", "8", ""}, {"0x181", "8", ""}},
                     "COB-ID 0x181 of transmit row 1 is used in the receive table too, in row 2. Save anyway?"},
        // The other table's repeat among its own rows is named, not counted.
        QuestionCase{"TheOtherTablesRepeatIsNotCounted",
                     Tx,
                     {{"0x181", "8", ""}},
                     {{"0x181", "8", ""}, {"385", "8", ""}},
                     "COB-ID 0x181 of transmit row 1 is used in the receive table too, in rows 1 and 2 (written "
                     "0x181, 0x181 and 385). Save anyway?"},
        QuestionCase{"ARepeatOfItsOwnAndTheOtherTable",
                     Rx,
                     {{"1", "8", ""}, {"2", "8", ""}, {"1", "8", ""}},
                     {{"1", "8", ""}, {"1", "8", ""}},
                     "COB-ID 0x001 is used twice in the receive table, in rows 1 and 3, and in the transmit table "
                     "too, in rows 1 and 2. Save anyway?"},
        QuestionCase{"EveryIdentifierOnItsOwnLine",
                     Rx,
                     {{"1", "8", ""}, {"1", "8", ""}, {"2", "8", ""}},
                     {{"2", "8", ""}},
                     "COB-ID 0x001 is used twice: receive rows 1 and 2.\n"
                     "COB-ID 0x002 of receive row 3 is used in the transmit table too, in row 1. Save anyway?"},
        // The other table's own repeats are for its editor; this one did not make them.
        QuestionCase{
            "NotTheOtherTablesOwnRepeats", Tx, {{"5", "8", ""}}, {{"1", "8", ""}, {"1", "8", ""}}, std::nullopt}),
    [](const testing::TestParamInfo<QuestionCase>& info) { return std::string(info.param.name); });

} // namespace
