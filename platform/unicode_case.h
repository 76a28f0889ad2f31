#pragma once

// The upper case of a Unicode code point beyond ASCII, from the system's own tables; the code
// point itself when it has none or the system knows none.
char32_t unicode_upper(char32_t code);
