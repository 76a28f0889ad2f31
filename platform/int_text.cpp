/*
 * Parses a typed or stored text into a signed 32-bit integer, and int_text_or gives a fallback for
 * any text that does not parse. Only spaces may lead, not tabs, and every character after the
 * prefix must be a digit, so a trailing blank refuses the text.
 */
#include "platform/int_text.h"

namespace {

int hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::optional<std::int32_t> parse_int_text(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }

    bool hex = false;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }

    if (i >= text.size())
        return std::nullopt; // nothing, or a prefix without digits

    if (hex) {
        std::uint64_t value = 0;
        for (; i < text.size(); ++i) {
            const int d = hex_digit(text[i]);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + static_cast<unsigned>(d);
            // Checked after each digit, so the value never grows past what uint64 holds. Example:
            // "$FFFFFFFF" gives -1, "-$FFFFFFFF" gives 1.
            if (value > 0xFFFFFFFFull)
                return std::nullopt;
        }
        auto as_signed = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
        if (negative)
            as_signed = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(as_signed));
        return as_signed;
    }

    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // 2147483648 is let through so that "-2147483648" reaches INT32_MIN; its positive form is
        // refused by the range check after the sign.
        if (value > 2147483648LL)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT32_MAX || value < INT32_MIN)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t int_text_or(std::string_view text, std::int32_t fallback)
{
    return parse_int_text(text).value_or(fallback);
}
