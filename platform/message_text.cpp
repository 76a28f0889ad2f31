/*
 * Makes outside text safe to show on a terminal. utf8_length decodes one sequence, append_escaped
 * walks a value writing each character as it is or as an escape, and quoted_value, printable_text
 * and printable_lines use it for a quoted and cut value, a whole name, or lines of names.
 * word_list joins words as a sentence does.
 */
#include "platform/message_text.h"

#include <cstdint>
#include <cstdio>

// s must not be empty, since its first byte is read unchecked. Overlong forms are caught after
// decoding by min. Example: C0 80 decodes to 0, below 0x80, and gives 0.
std::size_t utf8_length(std::string_view s, std::uint32_t& code)
{
    const auto b0 = static_cast<unsigned char>(s[0]);
    std::size_t len = 0;
    std::uint32_t min = 0;
    if (b0 < 0x80) {
        code = b0;
        return 1;
    }
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, code = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, code = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, code = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    if (s.size() < len)
        return 0;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[i]);
        if ((b & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (b & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return len;
}

namespace {

void append_hex(std::string& out, const char* format, unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    out += text;
}

// Appends up to limit characters of value with what a terminal would obey written as escapes
// (and quotes and backslashes too when quoting); returns the bytes of value taken.
std::size_t append_escaped(std::string& out, std::string_view value, std::size_t limit, bool quoting)
{
    std::size_t shown = 0;
    std::size_t at = 0;
    while (at < value.size() && shown < limit) {
        std::uint32_t code = 0;
        const std::size_t len = utf8_length(value.substr(at), code);
        // Each character counts once against the limit, whether shown as it is or as an escape; so
        // does each stray byte, which is written as \xNN.
        ++shown;
        if (len == 0) {
            append_hex(out, "\\x%02X", static_cast<unsigned char>(value[at]));
            ++at;
            continue;
        }
        switch (code) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        // Quotes and backslashes are escaped only when quoting, so a Windows path reads as typed
        // in printable_text.
        case '"': out += quoting ? "\\\"" : "\""; break;
        case '\\': out += quoting ? "\\\\" : "\\"; break;
        default:
            // C0, DEL and the C1 controls (a terminal may take U+009B as the start of a command).
            if (code < 0x20 || code == 0x7F)
                append_hex(out, "\\x%02X", code);
            else if (code >= 0x80 && code < 0xA0)
                append_hex(out, "\\u{%02X}", code);
            else
                out.append(value.substr(at, len));
        }
        at += len;
    }
    return at;
}

} // namespace

std::string quoted_value(std::string_view value, std::size_t limit)
{
    std::string out = "\"";
    const std::size_t at = append_escaped(out, value, limit, true);
    out += '"';
    // at is the count of bytes taken. Example: 100 letters with the limit 64 give 64 of them
    // between quotes, then "... (100 bytes)".
    if (at < value.size())
        out += "... (" + std::to_string(value.size()) + " bytes)";
    return out;
}

std::string printable_text(std::string_view text)
{
    std::string out;
    // A limit of the text's byte count never cuts, since a text has no more characters than bytes.
    append_escaped(out, text, text.size(), false);
    return out;
}

std::string printable_lines(std::string_view text)
{
    std::string shown;
    std::size_t start = 0;
    // Each line is escaped apart and its '\n' kept as a real line break; a '\r' before it is shown
    // as \r. The text after the last break is appended even when empty.
    for (std::size_t end; (end = text.find('\n', start)) != std::string_view::npos; start = end + 1)
        shown.append(printable_text(text.substr(start, end - start))).append("\n");
    return shown.append(printable_text(text.substr(start)));
}

std::string word_list(std::span<const std::string> words)
{
    std::string list;
    for (std::size_t i = 0; i < words.size(); ++i)
        list += (i == 0 ? "" : i + 1 == words.size() ? " and " : ", ") + words[i];
    return list;
}
