#include "platform/text_case.h"

#include <gtest/gtest.h>

namespace {

TEST(CaseFolded, SetsTheCaseOfEveryLetterAsideAndKeepsWhatIsNoText)
{
    // Names that look alike give the same text.
    EXPECT_EQ(case_folded("Line 3"), case_folded("LINE 3"));
    EXPECT_EQ(case_folded("\xc3\xa4rger"), case_folded("\xc3\x84RGER")); // ärger, ÄRGER
    EXPECT_EQ(case_folded("\xce\xb1\xce\xb2"), case_folded("\xce\x91\xce\x92")); // αβ, ΑΒ
    EXPECT_EQ(case_folded("\xd0\xbb\xd0\xb8\xd0\xbd"), case_folded("\xd0\x9b\xd0\x98\xd0\x9d")); // лин, ЛИН
    // Others do not.
    EXPECT_NE(case_folded("Line 3"), case_folded("Line 3 "));
    EXPECT_NE(case_folded("\xc3\xa4rger"), case_folded("arger"));
    // Digits, signs and four-byte characters pass unchanged; bytes that are not UTF-8 are kept.
    EXPECT_EQ(case_folded("3 \xe2\x80\x93 \xf0\x9f\x94\xa7"), "3 \xe2\x80\x93 \xf0\x9f\x94\xa7");
    EXPECT_EQ(case_folded("a\xff\xc3"), "A\xff\xc3");
    EXPECT_EQ(case_folded("\xc0\xaf"), "\xc0\xaf"); // an overlong '/' stays what it is
    EXPECT_EQ(case_folded(""), "");
}

} // namespace
