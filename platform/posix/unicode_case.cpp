#include "platform/unicode_case.h"

#include <locale.h>
#include <wctype.h>

namespace {

// The C library's Unicode case tables, which only a UTF-8 locale carries; nothing when this
// system has none (only ASCII letters are folded then).
locale_t utf8_locale()
{
    static const locale_t locale = [] {
        locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
        return l ? l : newlocale(LC_CTYPE_MASK, "en_US.UTF-8", static_cast<locale_t>(nullptr));
    }();
    return locale;
}

} // namespace

char32_t unicode_upper(char32_t code)
{
    const locale_t locale = utf8_locale();
    if (!locale)
        return code;
    return static_cast<char32_t>(towupper_l(static_cast<wint_t>(code), locale));
}
