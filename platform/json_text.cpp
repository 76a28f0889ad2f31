/*
 * Writes JSON text. json_string repairs and escapes a byte string into a string literal,
 * json_array joins values that are JSON already, JsonFields appends "name":value pairs into one
 * object, and iso_time formats a UTC timestamp. JsonFields keeps its body without braces, str()
 * adds them, and key() puts a comma before every field but the first. Repeated names are not
 * refused.
 */
#include "platform/json_text.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// The length of the valid UTF-8 sequence that starts at text[i], or 0 when none does.
std::size_t utf8_sequence(const std::string& text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    std::size_t n = 0;
    std::uint32_t cp = 0;
    if (c < 0x80)
        return 1;
    // 0xC0 and 0xC1 could only start overlong two-byte forms, 0xF5 and above only values beyond
    // U+10FFFF, and 0x80 to 0xBF are continuation bytes, so all of them are refused by the lead
    // byte alone.
    if (c >= 0xC2 && c <= 0xDF)
        n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF)
        n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4)
        n = 4, cp = c & 0x07;
    else
        return 0;
    if (i + n > text.size())
        return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = cp << 6 | (byte(i + k) & 0x3F);
    }
    // No overlong forms, no surrogates, nothing beyond U+10FFFF.
    if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

std::string json_string(const std::string& text)
{
    std::string out = "\"";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8_sequence(text, i);
        if (n == 0) {
            // Only the one byte is replaced and the scan restarts at the next. Example: a cut
            // sequence E2 82 at the end becomes two U+FFFD, since 82 alone starts nothing either.
            out += "\xEF\xBF\xBD"; // U+FFFD for a byte that starts no valid sequence
            ++i;
        } else if (n > 1) {
            out.append(text, i, n);
            i += n;
        } else {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20 || c == 0x7F) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04X", c);
                out += esc;
            } else {
                out += static_cast<char>(c);
            }
            ++i;
        }
    }
    return out + "\"";
}

std::string json_array(const std::vector<std::string>& values)
{
    std::string list = "[";
    for (const std::string& v : values) {
        // A comma goes before every value but the first.
        if (list.size() > 1)
            list += ',';
        list += v;
    }
    list += ']';
    return list;
}

void JsonFields::key(const std::string& name)
{
    if (!body_.empty())
        body_ += ',';
    body_ += json_string(name) + ':';
}

JsonFields& JsonFields::text(const std::string& name, const std::string& value)
{
    key(name);
    body_ += json_string(value);
    return *this;
}

JsonFields& JsonFields::text_or_null(const std::string& name, const std::optional<std::string>& value)
{
    return value ? text(name, *value) : null(name);
}

JsonFields& JsonFields::number(const std::string& name, double value)
{
    key(name);
    // NaN and infinities have no JSON form, so they are written as null.
    if (!std::isfinite(value)) {
        body_ += "null";
        return *this;
    }
    char text[32];
    // Always three decimals: 1.5 becomes 1.500.
    std::snprintf(text, sizeof text, "%.3f", value);
    body_ += text;
    return *this;
}

JsonFields& JsonFields::integer(const std::string& name, std::int64_t value)
{
    key(name);
    body_ += std::to_string(value);
    return *this;
}

JsonFields& JsonFields::null(const std::string& name)
{
    key(name);
    body_ += "null";
    return *this;
}

JsonFields& JsonFields::raw(const std::string& name, const std::string& json)
{
    key(name);
    body_ += json;
    return *this;
}

std::string iso_time(std::chrono::system_clock::time_point when)
{
    using namespace std::chrono;
    // floor rounds down even before 1970, so the time taken from the day is never negative and is
    // under one day. Example: 09:30:05.123 leaves 34205123 ms after midnight, split into 9 h, 30
    // min, 5 s and 123 ms.
    const auto ms_since_epoch = floor<milliseconds>(when);
    const auto day = floor<days>(ms_since_epoch);
    const year_month_day date{day};
    const hh_mm_ss time{ms_since_epoch - day};
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                  static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}
