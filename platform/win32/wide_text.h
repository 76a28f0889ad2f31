#pragma once

// The text of the Windows side: every name crosses to Windows as UTF-16 (the wide calls) and comes
// back as UTF-8, which is what every layer above the platform holds.

#include <string>
#include <string_view>

std::wstring wide_from_utf8(std::string_view utf8);
std::string utf8_from_wide(std::wstring_view wide);
