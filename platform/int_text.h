#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The one rule by which every typed or stored text becomes a number: leading spaces,
// an optional sign, then decimal digits or a hexadecimal number after $, x, X, 0x or 0X.
// Hexadecimal values fit 32 bits and are taken as two's complement; nothing may follow.
std::optional<std::int32_t> parse_int_text(std::string_view text);

// parse_int_text, or fallback when the text is not a valid integer text.
std::int32_t int_text_or(std::string_view text, std::int32_t fallback);
