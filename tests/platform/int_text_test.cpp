/*
 * Checks parse_int_text and int_text_or against one table of texts. Each text either reads as a
 * 32-bit integer or is refused with nullopt. For the same text, int_text_or must give the same
 * value, or its fallback when the text is refused.
 */
#include "platform/int_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace {

struct Case {
    const char* text;
    // nullopt when the text must be refused.
    std::optional<std::int32_t> value;
    friend void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class IntText : public ::testing::TestWithParam<Case> {};

TEST_P(IntText, ReadsTextByTheIntegerRule)
{
    const Case& c = GetParam();
    EXPECT_EQ(parse_int_text(c.text), c.value) << "text: '" << c.text << "'";
    // The fallback here is -1. The only case that reads as -1 is 0xFFFFFFFF, and for it both sides
    // agree.
    EXPECT_EQ(int_text_or(c.text, -1), c.value.value_or(-1)) << "text: '" << c.text << "'";
}

// Decimal text is range-checked by its sign: 2147483648 fails, while -2147483648 fits. Hexadecimal
// is read as 32 bits and taken as two's complement. So 0xFFFFFFFF gives -1 and $80000000 gives
// INT32_MIN, while 0x100000000 needs a 33rd bit and is refused. Leading zero digits do not count
// against the 32 bits, so 0x00000000FF gives 255. Only the space counts as a leading blank; a tab
// makes the text invalid.
INSTANTIATE_TEST_SUITE_P(Cases, IntText,
                         ::testing::Values(
                             // decimal
                             Case{"10", 10}, Case{"0", 0}, Case{"007", 7}, Case{"+5", 5}, Case{"-5", -5},
                             // hexadecimal prefixes, both cases of digits
                             Case{"$7F", 127}, Case{"x7f", 127}, Case{"X7F", 127}, Case{"0x181", 385},
                             Case{"0X7ff", 2047}, Case{"-0x10", -16}, Case{"+$10", 16},
                             // leading blanks only; nothing may follow
                             Case{"  12", 12}, Case{" 0x7F", 127}, Case{"12 ", std::nullopt},
                             Case{"\t12", std::nullopt}, Case{"1 2", std::nullopt},
                             // empty, blanks, stray characters, prefix without digits
                             Case{"", std::nullopt}, Case{"   ", std::nullopt}, Case{"abc", std::nullopt},
                             Case{"12a", std::nullopt}, Case{"0x", std::nullopt}, Case{"$", std::nullopt},
                             Case{"-", std::nullopt}, Case{"+", std::nullopt}, Case{"- 5", std::nullopt},
                             Case{"0xG", std::nullopt}, Case{"1.5", std::nullopt},
                             // 32-bit limits both ways
                             Case{"2147483647", 2147483647}, Case{"2147483648", std::nullopt},
                             Case{"-2147483648", INT32_MIN}, Case{"-2147483649", std::nullopt},
                             Case{"99999999999999999999", std::nullopt},
                             // hexadecimal is two's complement within 32 bits
                             Case{"0xFFFFFFFF", -1}, Case{"$80000000", INT32_MIN}, Case{"0x100000000", std::nullopt},
                             Case{"0x00000000FF", 255}));

// A separate test because the table only ever uses -1 as the fallback.
TEST(IntTextFallback, UsesTheCallersFallback)
{
    EXPECT_EQ(int_text_or("letters", 7), 7);
    EXPECT_EQ(int_text_or("3", 7), 3);
}

} // namespace
