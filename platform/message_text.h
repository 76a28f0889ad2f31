#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// How many characters of an outside value a message shows; the rest is cut.
inline constexpr std::size_t Quoted_Value_Limit = 64;

// A value taken from a file or an argument, made safe to show in a message: between double
// quotes, cut after Quoted_Value_Limit characters (with "..." and the full length in bytes), and
// with control characters, quotes, backslashes and bytes that are not UTF-8 written as escapes
// (\n, \t, \", \\, \xNN, \u{NN}), so a message is one short line that a terminal shows as
// it is and never obeys.
std::string quoted_value(std::string_view value, std::size_t limit = Quoted_Value_Limit);

// A name or a path as given (a port, a file), made safe to show on a terminal: whole and without
// quotes, but with control characters and bytes that are not UTF-8 written as quoted_value
// writes them, so that an escape sequence in a name is shown, never obeyed.
std::string printable_text(std::string_view text);

// Lines of such names and paths: each line as printable_text shows it, the line breaks kept.
std::string printable_lines(std::string_view text);

// The length of the well-formed UTF-8 sequence at the start of s (not empty), its code point in
// code; 0 when none starts there (a stray byte, an overlong form, a surrogate, a cut sequence).
std::size_t utf8_length(std::string_view s, std::uint32_t& code);

// Words joined as a sentence lists them: "a", "a and b", "a, b and c"; empty for none.
std::string word_list(std::span<const std::string> words);
