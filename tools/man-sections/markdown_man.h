#pragma once

#include <string>
#include <string_view>
#include <vector>

// The sections of a program's page in docs/ that its manual page takes over, in the form
// help2man's --include reads: "[SECTION]" and roff lines. The page is the one text of them, so
// the manual cannot say otherwise than the page.
//
// The page's Markdown, as the pages are written: "## SECTION" headings, "### " subheadings,
// paragraphs, "- " items (their lines indented by two), tables ("| a | b |" under a header
// row and its rule; in the manual each row is a tagged paragraph, its first cell the tag and
// the others under their column's name), fenced code, `code`, **bold** and [links](target)
// (the link's text only).

// The roff of one section's Markdown (without its heading).
std::string roff_of_markdown(std::string_view markdown);

// The named sections of the page, each as "[NAME]" followed by its roff, in the order named.
// Raises std::runtime_error naming a section the page does not have.
std::string man_sections(std::string_view page, const std::vector<std::string>& names);
