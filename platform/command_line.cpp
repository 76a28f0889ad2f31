/*
 * Turns a raw command line into argument strings, and arguments back into a Windows command line.
 * split_command_line reads quotes without any escape character. windows_command_line quotes each
 * argument through append_windows_argument by the C runtime's backslash rules, so a line built
 * here holding a '"' is not split back the same way by split_command_line.
 */
#include "platform/command_line.h"

namespace {

bool is_separator(char c)
{
    const auto u = static_cast<unsigned char>(c);
    // NUL is no separator: split_command_line stops at it as the line's end.
    return u >= 1 && u <= 32;
}

} // namespace

std::vector<std::string> split_command_line(std::string_view raw)
{
    std::vector<std::string> args;
    std::size_t i = 0;
    const std::size_t n = raw.size();
    for (;;) {
        // Separators, and empty quote pairs standing at the start of an argument.
        for (;;) {
            while (i < n && is_separator(raw[i]))
                ++i;
            // Example: `"" x` gives only "x", so an empty quoted argument standing alone yields no
            // argument.
            if (i + 1 < n && raw[i] == '"' && raw[i + 1] == '"')
                i += 2;
            else
                break;
        }
        if (i >= n || raw[i] == '\0')
            break;

        std::string arg;
        while (i < n && raw[i] != '\0' && !is_separator(raw[i])) {
            if (raw[i] == '"') {
                ++i;
                // An unclosed quote runs to the end or a NUL, and text right after a closing quote
                // joins the same argument: a"b c"d gives "ab cd".
                while (i < n && raw[i] != '"' && raw[i] != '\0')
                    arg += raw[i++];
                if (i < n && raw[i] == '"')
                    ++i;
            } else {
                arg += raw[i++];
            }
        }
        args.push_back(std::move(arg));
    }
    return args;
}

namespace {

void append_windows_argument(std::string& line, const std::string& arg)
{
    // An empty argument is still written as "" so that it stays an argument. Example: `a\"b`
    // becomes `"a\\\"b"`, its backslash doubled and the quote given one of its own.
    if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += arg;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (char c : arg) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count as themselves unless a '"' follows them; then each is doubled, and
        // the '"' gets one of its own.
        line.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(backslashes * 2, '\\'); // before the closing '"'
    line += '"';
}

} // namespace

std::string windows_command_line(const std::vector<std::string>& args)
{
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty())
            line += ' ';
        append_windows_argument(line, arg);
    }
    return line;
}
