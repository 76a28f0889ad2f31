#include "platform/cause.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

// The codes in the first column of the causes table of brevolt-update's page: its rows are
// "| `code` | stage text | what happened |" under the heading "| code | stage text | ...".
std::set<std::string> documented_causes()
{
    std::ifstream page(BREVOLT_UPDATE_PAGE);
    std::set<std::string> codes;
    bool in_table = false;
    for (std::string line; std::getline(page, line);) {
        if (line.starts_with("| code | stage text |")) {
            in_table = true;
            continue;
        }
        if (!in_table)
            continue;
        if (!line.starts_with("|"))
            break;
        const std::size_t open = line.find('`');
        const std::size_t close = line.find('`', open + 1);
        if (line.starts_with("| `") && close != std::string::npos)
            codes.insert(line.substr(open + 1, close - open - 1));
    }
    return codes;
}

TEST(CauseWords, EveryCauseHasItsOwnWordAndThePageListsIt)
{
    const std::set<std::string> documented = documented_causes();
    ASSERT_FALSE(documented.empty()) << "no causes table in " << BREVOLT_UPDATE_PAGE;
    EXPECT_EQ(cause_word(Cause::none), "");
    std::set<std::string> seen;
    for (const CauseWord& row : cause_table) {
        if (row.cause == Cause::none)
            continue;
        const std::string word(row.word);
        EXPECT_FALSE(word.empty()) << "cause " << static_cast<int>(row.cause) << " has no word";
        EXPECT_TRUE(seen.insert(word).second) << word << " is the word of two causes";
        EXPECT_TRUE(documented.contains(word)) << word << " is not in the causes table of " << BREVOLT_UPDATE_PAGE;
    }
    // A row of the page that no cause has is a code users are promised and never get.
    for (const std::string& code : documented)
        EXPECT_TRUE(seen.contains(code)) << code << " is in the causes table but no cause has it";
}

} // namespace
