#include "project/par_gen_storage.h"

#include "platform/int_text.h"
#include "platform/message_text.h"
#include "platform/xml_document.h"
#include "project/bank_image_compile.h"
#include "project/config_diff.h"
#include "project/file_start.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <set>

namespace {

// How many single letters must change to turn a into b.
std::size_t edit_distance(std::string_view a, std::string_view b)
{
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// The parameter an unknown element was most likely meant to be, when one is close enough.
std::optional<std::string_view> meant_element(std::string_view name)
{
    std::optional<std::string_view> best;
    std::size_t best_distance = 3; // more than two letters off is another word
    for (const CommParamRow& row : Comm_Param_Table) {
        const std::size_t d = edit_distance(name, row.element);
        if (d < best_distance) {
            best_distance = d;
            best = row.element;
        }
    }
    return best;
}

std::string element(std::string_view name)
{
    // Appended: GCC 12 at -O3 warns of "literal" + std::string&&.
    std::string text = "<";
    text.append(name).append(">");
    return text;
}

// A stored value in the dialog's words, with the number the image holds where they differ.
std::string stored_words(const CommParamRow& row, std::uint32_t value)
{
    const std::string number = std::to_string(value);
    if (row.kind == CommParamKind::List && value >= row.items.size())
        return number + ", which selects no item";
    const std::string words = param_value_words(row, value);
    return words == number ? number : words + " (" + number + ")";
}

// An element name the file gave, which may be of any length: a long one is cut as values are.
std::string file_element(const std::string& name)
{
    return name.size() > Quoted_Value_Limit ? "the element " + quoted_value(name) : element(name);
}

std::string default_words(const CommParamRow& row)
{
    return "the default, " + stored_words(row, static_cast<std::uint32_t>(row.default_value));
}

} // namespace

std::string stored_instead(const CommParamRow& row, const std::string& text)
{
    const std::uint32_t stored = compiled_param_value(row, text);
    const auto written = parse_int_text(text);
    if (!written)
        return "the image stores " + default_words(row);
    if (static_cast<std::int64_t>(*written) == static_cast<std::int64_t>(stored))
        return {};
    return "the image stores " + stored_words(row, stored);
}

std::vector<ProjectFinding> par_gen_element_findings(const std::string& path)
{
    std::vector<ProjectFinding> findings;
    XmlDocument doc;
    try {
        doc.load_file(path);
    } catch (const XmlError&) {
        return findings; // the file's own finding says why
    }
    // A file read as none of its values has its own finding; its elements tell nothing more.
    if (unread_file_note(path, doc, ""))
        return findings;
    const XmlNode root = doc.first_top_level();

    std::set<std::string> seen;
    for (const XmlNode& child : root.children()) {
        if (!child.is_element())
            continue;
        const std::string name = child.name();
        const bool known
            = std::ranges::any_of(Comm_Param_Table, [&](const CommParamRow& r) { return r.element == name; });
        if (!known) {
            const auto meant = meant_element(name);
            findings.push_back({path, 0, FindingKind::UnknownElement,
                                file_element(name) + " is no parameter"
                                    + (meant ? " (did you mean " + element(*meant) + "?)" : std::string())
                                    + ": it is not read"});
        } else if (!seen.insert(name).second) {
            findings.push_back({path, 0, FindingKind::RepeatedElement,
                                element(name) + " is given more than once: only the first is read"});
        }
    }

    for (const CommParamRow& row : Comm_Param_Table) {
        const XmlNode e = root.child_element(row.element);
        if (e.is_none()) {
            findings.push_back({path, 0, FindingKind::MissingElement,
                                std::string(row.name) + ": " + element(row.element) + " is missing: the image stores "
                                    + default_words(row)});
            continue;
        }
        if (row.kind != CommParamKind::Box)
            continue;
        const auto text = e.readable_text();
        if (!text || *text == "0" || *text == "1")
            continue;
        findings.push_back({path, 0, FindingKind::NotAsWritten,
                            std::string(row.name) + " " + quoted_value(*text) + " is not 0 or 1: the image stores "
                                + stored_words(row, compiled_param_value(row, text))
                                + ", and the dialog shows the box unticked and saves it as no (0)"});
    }
    return findings;
}
