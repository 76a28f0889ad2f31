/*
 * A strict reader for one flat JSON object on a line. parse_json_line walks the line with Reader,
 * which keeps a position into the borrowed string and offers blank skipping, single-character
 * matching, quoted strings and scalar values. Keys must be strings; values may be null, integers
 * or strings; and only spaces or tabs may follow the closing brace, so anything else makes the
 * whole line fail.
 */
#include "tests/brevolt_update/json_line.h"

#include <cctype>

namespace {

// Holds a reference, so the parsed line must outlive the Reader; i only moves forward.
struct Reader {
    const std::string& s;
    std::size_t i = 0;

    // Only space and tab count as blanks, so a stray newline or carriage return makes the line
    // fail.
    void blanks()
    {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
    }
    // Skips blanks first, so every token may have spaces or tabs in front of it.
    bool take(char c)
    {
        blanks();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    std::optional<std::string> string()
    {
        if (!take('"'))
            return std::nullopt;
        std::string out;
        while (i < s.size()) {
            const char c = s[i++];
            if (c == '"')
                return out;
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (i >= s.size())
                return std::nullopt;
            const char e = s[i++];
            if (e == 'u') {
                if (i + 4 > s.size())
                    return std::nullopt;
                out += static_cast<char>(std::stoi(s.substr(i, 4), nullptr, 16));
                i += 4;
            } else if (e == '"' || e == '\\' || e == '/') {
                out += e;
            } else if (e == 'n') {
                out += '\n';
            } else {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }
    std::optional<JsonValue> value()
    {
        blanks();
        if (s.compare(i, 4, "null") == 0) {
            i += 4;
            return JsonValue(nullptr);
        }
        // Only integers are read: for 1.5 the digits stop at '.', and the caller then fails,
        // finding neither ',' nor '}'.
        if (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-')) {
            const std::size_t from = i++;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])))
                ++i;
            return JsonValue(std::stoll(s.substr(from, i - from)));
        }
        if (auto text = string())
            return JsonValue(*text);
        return std::nullopt;
    }
};

} // namespace

std::optional<JsonObject> parse_json_line(const std::string& line)
{
    Reader r{line};
    JsonObject object;
    if (!r.take('{'))
        return std::nullopt;
    // "{}" is accepted as an empty object.
    if (!r.take('}')) {
        do {
            const auto key = r.string();
            if (!key || !r.take(':'))
                return std::nullopt;
            const auto v = r.value();
            // A repeated key makes the line fail instead of one value replacing the other.
            if (!v || object.count(*key))
                return std::nullopt;
            object[*key] = *v;
        } while (r.take(','));
        if (!r.take('}'))
            return std::nullopt;
    }
    r.blanks();
    // Anything after the closing brace other than spaces or tabs makes the line fail.
    if (r.i != line.size())
        return std::nullopt;
    return object;
}
