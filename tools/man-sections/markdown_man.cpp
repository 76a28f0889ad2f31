/*
 * Turns a program's documentation page, in Markdown, into the roff lines of help2man's --include
 * file. man_sections finds each named "## " heading and collects its lines up to the next "## "
 * line outside a fence. It hands them to roff_of_markdown, which looks at how each line starts to
 * choose fenced code, a table, a subheading, a bullet item or paragraph text. Inline markup goes
 * through inline_roff and escaped, and every text line goes through at_line_start so that roff
 * never reads it as a request.
 */
#include "tools/man-sections/markdown_man.h"

#include <sstream>
#include <stdexcept>

namespace {

// Splits on '\n' only, so a '\r' stays in the line; a final newline adds no empty line, e.g.
// "a\n\nb\n" gives "a", "", "b", and empty text gives no lines.
std::vector<std::string> lines_of(std::string_view text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return lines;
}

// Only spaces are trimmed, not tabs; a line of spaces becomes empty.
std::string trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// Characters roff would take for its own: the backslash, and a leading dot or quote (a
// request).
std::string escaped(std::string_view text, bool code)
{
    // With code false only backslashes change; "\e" is roff's printable backslash.
    std::string out;
    for (const char c : text) {
        if (c == '\\')
            out += "\\e";
        else if (c == '-' && code)
            out += "\\-"; // an option's dash, not a hyphen
        else
            out += c;
    }
    return out;
}

// "\&" is a zero-width escape, so the dot or quote no longer starts the line for roff.
std::string at_line_start(std::string line)
{
    if (!line.empty() && (line.front() == '.' || line.front() == '\''))
        line.insert(0, "\\&");
    return line;
}

// `code`, **bold** and [text](target) in one line of text.
std::string inline_roff(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        // A backtick with no closing one falls through and is copied as an ordinary character, as
        // are an unclosed ** and an unclosed link.
        if (text[i] == '`') {
            const auto close = text.find('`', i + 1);
            if (close != std::string::npos) {
                // Code is escaped as code, so its dashes become \-, and it is not scanned for **
                // or links.
                out += "\\fB" + escaped(std::string_view(text).substr(i + 1, close - i - 1), true) + "\\fR";
                i = close + 1;
                continue;
            }
        }
        if (text.compare(i, 2, "**") == 0) {
            const auto close = text.find("**", i + 2);
            if (close != std::string::npos) {
                // Bold is converted again inside, so code and links within it still work.
                out += "\\fB" + inline_roff(text.substr(i + 2, close - i - 2)) + "\\fR";
                i = close + 2;
                continue;
            }
        }
        // Only the link's text is kept, converted again, and the target is dropped, e.g.
        // "[docs](x.md)" gives "docs"; without "](" and a later ')' the '[' is plain text.
        if (text[i] == '[') {
            const auto close = text.find("](", i + 1);
            const auto end = close == std::string::npos ? close : text.find(')', close + 2);
            if (end != std::string::npos) {
                out += inline_roff(text.substr(i + 1, close - i - 1));
                i = end + 1;
                continue;
            }
        }
        // Plain text goes one character at a time, so only its backslashes change.
        out += escaped(std::string_view(text).substr(i, 1), false);
        ++i;
    }
    return out;
}

// A table row's cells; a | inside `code`, or written \|, belongs to its cell.
std::vector<std::string> cells_of(const std::string& row)
{
    std::vector<std::string> cells;
    std::string cell;
    bool code = false;
    const std::string r = trimmed(row);
    // Starts after the leading '|'; a cell is pushed only at a '|', so text after the last one is
    // dropped, e.g. "| a | `b|c` |" gives "a" and "`b|c`", backticks kept.
    for (std::size_t i = 1; i < r.size(); ++i) {
        if (r[i] == '\\' && i + 1 < r.size() && r[i + 1] == '|') {
            cell += r[++i];
            continue;
        }
        if (r[i] == '`')
            code = !code;
        if (r[i] == '|' && !code) {
            cells.push_back(trimmed(cell));
            cell.clear();
        } else {
            cell += r[i];
        }
    }
    return cells;
}

// True for rows such as "|---|:--:|", and also for a blank line.
bool is_rule(const std::string& row) { return trimmed(row).find_first_not_of("|-: ") == std::string::npos; }

} // namespace

std::string roff_of_markdown(std::string_view markdown)
{
    std::ostringstream out;
    const std::vector<std::string> lines = lines_of(markdown);
    bool paragraph = false; // a paragraph or an item is open
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::string text = trimmed(line);
        // A blank line closes the paragraph, so the next text line opens a new .PP.
        if (text.empty()) {
            paragraph = false;
            continue;
        }
        // Lines up to the closing fence go out untrimmed in no-fill mode with no inline markup; an
        // unclosed fence runs to the end, and the loop's ++i steps past the closing fence.
        if (text.starts_with("```")) {
            out << ".PP\n.nf\n";
            for (++i; i < lines.size() && !trimmed(lines[i]).starts_with("```"); ++i)
                out << at_line_start(escaped(lines[i], true)) << '\n';
            out << ".fi\n";
            paragraph = false;
            continue;
        }
        if (text.starts_with("|")) {
            // The first row only names the columns and is not printed; the rule under it is
            // skipped when present.
            const std::vector<std::string> header = cells_of(text);
            std::size_t row = i + 1;
            if (row < lines.size() && is_rule(lines[row]))
                ++row;
            // Indentation is judged on the untrimmed line: two spaces put the whole table under
            // .RS 2 and .RE.
            const bool indented = line.starts_with("  ");
            if (indented)
                out << ".RS 2\n";
            for (; row < lines.size() && trimmed(lines[row]).starts_with("|"); ++row) {
                const std::vector<std::string> cells = cells_of(lines[row]);
                // A row such as a lone "|" has no cells and is skipped.
                if (cells.empty())
                    continue;
                out << ".TP\n" << at_line_start(inline_roff(cells[0])) << '\n';
                // With a header "| Option | Default | Meaning |" and a row "| `--x` | 0 | sets x
                // |", the tag is \fB\-\-x\fR and the body is "\fIDefault:\fR 0", .br,
                // "\fIMeaning:\fR sets x"; with two columns the second cell gets no name.
                for (std::size_t c = 1; c < cells.size(); ++c) {
                    if (c > 1)
                        out << ".br\n";
                    // A cell that begins its line must not be taken for a request.
                    const std::string named = header.size() > 2 && c < header.size()
                        ? "\\fI" + inline_roff(header[c]) + ":\\fR "
                        : std::string();
                    out << at_line_start(named + inline_roff(cells[c])) << '\n';
                }
            }
            if (indented)
                out << ".RE\n";
            // The loop's ++i then resumes at the first line after the table.
            i = row - 1;
            paragraph = false;
            continue;
        }
        if (text.starts_with("### ")) {
            out << ".SS " << inline_roff(text.substr(4)) << '\n';
            paragraph = false;
            continue;
        }
        // Only "- " in the first column starts an item; its indented lines that follow are added
        // under the same .IP because paragraph stays true.
        if (line.starts_with("- ")) {
            out << ".IP \\(bu 2\n" << at_line_start(inline_roff(text.substr(2))) << '\n';
            paragraph = true;
            continue;
        }
        if (!paragraph) {
            // A paragraph indented by two continues the item above it.
            out << (line.starts_with("  ") ? ".IP \"\" 2\n" : ".PP\n");
            paragraph = true;
        }
        // Successive lines of one paragraph are emitted separately and filled together by roff.
        out << at_line_start(inline_roff(text)) << '\n';
    }
    return out.str();
}

std::string man_sections(std::string_view page, const std::vector<std::string>& names)
{
    std::string out;
    const std::vector<std::string> lines = lines_of(page);
    for (const std::string& name : names) {
        std::size_t at = 0;
        // The heading must match exactly, with no trailing spaces; each name is searched from the
        // top, so sections may be named in any order, and a name given twice is output twice.
        while (at < lines.size() && lines[at] != "## " + name)
            ++at;
        if (at == lines.size())
            throw std::runtime_error("the page has no section \"## " + name + "\"");
        std::string body;
        bool fenced = false;
        for (++at; at < lines.size(); ++at) {
            // The fence is toggled before the heading test, so a "## " line inside fenced code
            // stays in the section.
            if (trimmed(lines[at]).starts_with("```"))
                fenced = !fenced;
            if (!fenced && lines[at].starts_with("## "))
                break;
            body += lines[at] + '\n';
        }
        out += "[" + name + "]\n" + roff_of_markdown(body);
    }
    return out;
}
