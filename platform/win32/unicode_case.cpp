#include "platform/unicode_case.h"

#include <windows.h>

char32_t unicode_upper(char32_t code)
{
    // The locale-independent mapping Windows itself uses for names; a code point beyond the
    // first plane, which takes two UTF-16 units, stays as it is.
    if (code > 0xFFFF)
        return code;
    wchar_t in = static_cast<wchar_t>(code);
    wchar_t out = in;
    if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, &in, 1, &out, 1, nullptr, nullptr, 0) != 1)
        return code;
    return static_cast<char32_t>(out);
}
