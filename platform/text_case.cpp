/*
 * Folds the case of UTF-8 text by decoding each code point, putting it in upper case (ASCII by
 * hand, the rest through unicode_upper) and encoding it back. A byte that starts no valid sequence
 * is copied as it stands, and the scan moves on by that one byte.
 */
#include "platform/text_case.h"

#include "platform/unicode_case.h"

namespace {

// The code point that starts at text[at] and how many bytes it takes; 0 bytes when no whole,
// shortest-form UTF-8 sequence starts there.
std::size_t decode(std::string_view text, std::size_t at, char32_t& code)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // The lead byte's high bits give the sequence length, and its low bits start the code point.
    // For E2 82 AC: 0xE2 & 0x0F = 2, then (2 << 6) | 0x02 = 0x82, then (0x82 << 6) | 0x2C =
    // 0x20AC, length 3.
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        code = lead & 0x1F;
        least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        code = lead & 0x0F;
        least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        code = lead & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused rather than read past it.
    if (at + length > text.size())
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    // An overlong form is refused because it decodes below the least value for its length: C0 80
    // gives 0, under 0x80. Values past 0x10FFFF and the surrogate range are refused too.
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// The number of bytes written follows the code point's range, so the output is always the shortest
// form.
void encode(char32_t code, std::string& out)
{
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

char32_t upper(char32_t code)
{
    // ASCII letters are mapped here without consulting the system tables.
    if (code < 0x80)
        return code >= 'a' && code <= 'z' ? code - 'a' + 'A' : code;
    return unicode_upper(code);
}

} // namespace

std::string case_folded(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        char32_t code = 0;
        const std::size_t length = decode(utf8, at, code);
        if (length == 0) {
            // The continuation bytes of a broken sequence each come through decode in turn, fail
            // and are copied too.
            out += utf8[at++];
            continue;
        }
        encode(upper(code), out);
        at += length;
    }
    return out;
}
