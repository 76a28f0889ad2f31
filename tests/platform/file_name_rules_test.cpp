/*
 * Feeds names to windows_name_rule_broken. A name that Windows accepts must get no message. A
 * refused name must get a message that begins with "a name " and names the rule it breaks.
 */
#include "platform/file_name_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NameCase {
    const char* name;
    // The text the refusal message must contain.
    const char* rule_part; // nullptr: Windows takes the name
};

class WindowsNames : public testing::TestWithParam<NameCase> {};

TEST_P(WindowsNames, AreRefusedWithTheRuleTheyBreak)
{
    const NameCase c = GetParam();
    const auto rule = windows_name_rule_broken(c.name);
    if (!c.rule_part) {
        EXPECT_FALSE(rule) << *rule;
        return;
    }
    ASSERT_TRUE(rule) << c.name;
    EXPECT_EQ(rule->rfind("a name ", 0), 0u) << *rule; // the callers put their own subject first
    EXPECT_NE(rule->find(c.rule_part), std::string::npos) << *rule;
}

// Device names are refused in any letter case, with or without extensions: con, Nul.txt and
// LPT9.tar.gz are refused, and so is aux followed by a blank before the dot. Names that are longer
// or numbered outside the range, such as CONSOLE, COM10 and LPT0, pass, as does my.con. A trailing
// dot or blank is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowsNames,
    testing::Values(NameCase{"Linea 3 \xE2\x80\x93 D\xC3\xBCsseldorf", nullptr}, NameCase{"CONSOLE", nullptr},
                    NameCase{"COM10", nullptr}, NameCase{"LPT0", nullptr}, NameCase{"my.con", nullptr},
                    NameCase{"a\\b", "'\\'"}, NameCase{"C:", "':'"}, NameCase{"what?", "'?'"}, NameCase{"a*b", "'*'"},
                    NameCase{"<x>", "'<'"}, NameCase{"a|b", "'|'"}, NameCase{"tab\there", "control character"},
                    NameCase{"CON", "devices"}, NameCase{"con", "devices"}, NameCase{"Nul.txt", "devices"},
                    NameCase{"com1", "devices"}, NameCase{"LPT9.tar.gz", "devices"}, NameCase{"aux .x", "devices"},
                    NameCase{"Line 3.", "trailing"}, NameCase{"Line 3 ", "trailing"}));

} // namespace
