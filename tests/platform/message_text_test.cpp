/*
 * Checks the helpers that make values, names and word lists fit to show on a terminal:
 * quoted_value, printable_text, printable_lines and word_list. Control bytes, C1 controls and
 * bytes that are not well-formed UTF-8 are escaped. Well-formed UTF-8 characters are kept as they
 * are.
 */
#include "platform/message_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// value is the input and shown the exact text expected back. The same Case type serves the
// quoted_value table and the printable_text table.
struct Case {
    const char* name;
    std::string value;
    std::string shown;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

class QuotedValue : public ::testing::TestWithParam<Case> {};

TEST_P(QuotedValue, IsOneShortLineATerminalShowsAsItIs)
{
    // A limit of 8 keeps the cut cases short. For example, 123456789 shows its first eight
    // characters and then its full length, 9 bytes.
    EXPECT_EQ(quoted_value(GetParam().value, 8), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Values, QuotedValue,
    ::testing::Values(
        Case{"plain", "0x181", "\"0x181\""}, Case{"empty", "", "\"\""},
        Case{"exactly_the_limit", "12345678", "\"12345678\""}, Case{"cut", "123456789", "\"12345678\"... (9 bytes)"},
        Case{"newline_tab_return", "a\nb\tc\r", "\"a\\nb\\tc\\r\""},
        Case{"escape_sequence", "\x1b]0;owned\x07", "\"\\x1B]0;owne\"... (10 bytes)"},
        Case{"nul_and_del", std::string("a\0\x7f", 3), "\"a\\x00\\x7F\""},
        Case{"quote_and_backslash", "\"\\", "\"\\\"\\\\\""},
        Case{"c1_control",
             "\xc2\x9b"
             "2J",
             "\"\\u{9B}2J\""},
        Case{"utf8_kept_whole", "\xc3\xa8\xe2\x82\xac", "\"\xc3\xa8\xe2\x82\xac\""},
        Case{"cut_between_characters", "\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8",
             "\"\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8\xc3\xa8\"... (18 bytes)"},
        Case{"not_utf8", "\xff\xc3(", "\"\\xFF\\xC3(\""}, Case{"overlong_encoding", "\xc0\x8a", "\"\\xC0\\x8A\""}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(QuotedValue, AHugeValueStaysShort)
{
    // Without a limit argument, Quoted_Value_Limit applies. 50u << 20 is 52428800 bytes, which the
    // note reports in full.
    const std::string shown = quoted_value(std::string(50u << 20, '7'));
    EXPECT_EQ(shown, "\"" + std::string(Quoted_Value_Limit, '7') + "\"... (52428800 bytes)");
}

class PrintableText : public ::testing::TestWithParam<Case> {};

// A name or a path is shown whole, without quotes; only what a terminal would obey is escaped.
TEST_P(PrintableText, ShowsANameWholeAndNeverObeysIt) { EXPECT_EQ(printable_text(GetParam().value), GetParam().shown); }

// Unlike quoted_value, nothing is quoted here, so quotes and backslashes pass unchanged. Only
// controls and bytes that are not well-formed UTF-8 are escaped.
INSTANTIATE_TEST_SUITE_P(Names, PrintableText,
                         ::testing::Values(Case{"plain_path", "/dev/serial/by-id/usb-FTDI_FT232R-if00",
                                                "/dev/serial/by-id/usb-FTDI_FT232R-if00"},
                                           Case{"quotes_blanks_and_letters_kept", "Line 3 \"Düsseldorf\" \\ €",
                                                "Line 3 \"Düsseldorf\" \\ €"},
                                           Case{"escape_sequence", "kx\x1b[2J\x1b]0;owned\x07",
                                                "kx\\x1B[2J\\x1B]0;owned\\x07"},
                                           Case{"newline", "a\nb", "a\\nb"},
                                           Case{"c1_control",
                                                "\xc2\x9b"
                                                "2J",
                                                "\\u{9B}2J"},
                                           Case{"not_utf8", "\xff(", "\\xFF("}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(PrintableText, KeepsTheLineBreaksOfLines)
{
    // printable_lines keeps each newline as a real line break while still escaping ESC within a
    // line; the newline case above shows printable_text turning it into \n.
    EXPECT_EQ(printable_lines("/dev/ttyUSB0\n  device: \x1b[31m\n"), "/dev/ttyUSB0\n  device: \\x1B[31m\n");
}

// Words are joined with commas and with "and" before the last one, with no comma before "and". An
// empty list gives an empty string.
TEST(WordList, JoinsAsASentenceDoes)
{
    using Words = std::vector<std::string>;
    EXPECT_EQ(word_list(Words{}), "");
    EXPECT_EQ(word_list(Words{"6"}), "6");
    EXPECT_EQ(word_list(Words{"6", "7"}), "6 and 7");
    EXPECT_EQ(word_list(Words{"6", "7", "9", "10"}), "6, 7, 9 and 10");
}

} // namespace
