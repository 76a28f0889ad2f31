/*
 * Checks roff_of_markdown, which turns a Markdown page into roff man markup, and man_sections,
 * which returns the named "##" sections of a page in the order asked, each after a "[NAME]" line.
 * Paragraphs become .PP, list items .IP and table rows .TP. Code becomes bold with its dashes
 * escaped, and a backslash becomes \e.
 */
#include "tools/man-sections/markdown_man.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

struct RoffCase {
    const char* name;
    std::string markdown;
    std::string roff;
};

class MarkdownToRoff : public testing::TestWithParam<RoffCase> {};

TEST_P(MarkdownToRoff, GivesTheManualWhatThePageSays)
{
    EXPECT_EQ(roff_of_markdown(GetParam().markdown), GetParam().roff);
}

// In a two-column table, each row's first cell is the .TP tag and the second is its body. With
// three columns, the later cells are labelled by their headers in italics and joined by .br. A
// table inside a list item is indented with .RS 2 and .RE.
INSTANTIATE_TEST_SUITE_P(
    Pages, MarkdownToRoff,
    testing::Values(
        RoffCase{"ParagraphsKeepTheirLines", "one\ntwo\n\nthree\n", ".PP\none\ntwo\n.PP\nthree\n"},
        // An option typed from the manual must be the option: its dashes are no hyphens.
        RoffCase{"CodeIsBoldAndItsDashesAreDashes", "use `--trace FILE` or **read-config**\n",
                 ".PP\nuse \\fB\\-\\-trace FILE\\fR or \\fBread-config\\fR\n"},
        RoffCase{"ABackslashIsPrinted", "a byte as `\\xNN`, a line break as \\n\n",
                 ".PP\na byte as \\fB\\exNN\\fR, a line break as \\en\n"},
        // A line that starts with a dot or a quote would be a request to roff.
        RoffCase{"ALineStartingWithADotIsText", "it ends\n... and goes on\n'quoted'\n",
                 ".PP\nit ends\n\\&... and goes on\n\\&'quoted'\n"},
        RoffCase{"ALinkIsItsText", "see [the causes](#causes) and [diff](brevolt-image.md#diff)\n",
                 ".PP\nsee the causes and diff\n"},
        RoffCase{"AnItemWithItsLines", "- **first**: one\n  more\n- second\n\n  its paragraph\n",
                 ".IP \\(bu 2\n\\fBfirst\\fR: one\nmore\n.IP \\(bu 2\nsecond\n.IP \"\" 2\nits paragraph\n"},
        RoffCase{"ATableOfTwoColumns", "| field | what |\n|---|---|\n| `schema` | 3 |\n| `a`, `b` | two \\| |\n",
                 ".TP\n\\fBschema\\fR\n3\n.TP\n\\fBa\\fR, \\fBb\\fR\ntwo |\n"},
        RoffCase{
            "ATableOfThreeColumnsNamesTheOthers",
            "| code | stage text | what happened |\n|---|---|---|\n| `no-answer` | INIT : PROTECTION | silence |\n",
            ".TP\n\\fBno\\-answer\\fR\n\\fIstage text:\\fR INIT : PROTECTION\n.br\n\\fIwhat happened:\\fR silence\n"},
        RoffCase{"APipeInCodeStaysInItsCell", "| a | b |\n|---|---|\n| `x|y` | z |\n", ".TP\n\\fBx|y\\fR\nz\n"},
        RoffCase{"ATableInAnItemIsIndented", "- item\n\n  | a | b |\n  |---|---|\n  | c | d |\n",
                 ".IP \\(bu 2\nitem\n.RS 2\n.TP\nc\nd\n.RE\n"},
        RoffCase{"FencedCodeIsShownAsItIs", "```\n$ brevolt-update --json\n.hidden \\n\n```\n",
                 ".PP\n.nf\n$ brevolt\\-update \\-\\-json\n\\&.hidden \\en\n.fi\n"}),
    [](const testing::TestParamInfo<RoffCase>& info) { return std::string(info.param.name); });

TEST(ManSections, TakesTheNamedSectionsInTheirOrder)
{
    const std::string page
        = "# tool(1)\n\n## NAME\n\ntool\n\n## CAUSES\n\ncauses\n\n## THE REPORT\n\n```\n## not a heading\n```\n"
          "\nafter\n\n## SEE ALSO\n\nelse\n";
    // Sections come out in the order asked, not in the page's order. A "##" line inside a fenced
    // block is no heading, and a section runs to the next heading, so NAME and SEE ALSO are left
    // out.
    EXPECT_EQ(man_sections(page, {"THE REPORT", "CAUSES"}),
              "[THE REPORT]\n.PP\n.nf\n## not a heading\n.fi\n.PP\nafter\n[CAUSES]\n.PP\ncauses\n");
}

// A section renamed on the page stops the build of the manual rather than leaving it out.
TEST(ManSections, ASectionThePageLacksIsRefused)
{
    // man_sections throws runtime_error for a name the page lacks.
    EXPECT_THROW(man_sections("## CAUSES\n\nx\n", {"THE TRACE"}), std::runtime_error);
}

} // namespace
