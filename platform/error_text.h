#pragma once

#include <string>
#include <system_error>

// What a failure of the system is called in the sentences the user reads. The platform reports
// its failures as errno values on every system, so that the layers above test one kind of error
// (and the causes they report stay the same); the words for them are the system's own.

// The system's words for error: strerror's on Linux. On Windows the text Windows gives
// (FormatMessageW, in the system's language) for the Windows error that was last turned into
// that errno value (errno_from_win32), or for the value's usual Windows error when none was; the
// closing full stop is left out, as strerror has none.
std::string error_text(int error);

// The category the platform throws its std::system_error in: errno values, compared with
// std::errc as std::generic_category()'s are, whose message() (and so what()) is error_text. On
// Linux it is std::generic_category() itself.
const std::error_category& system_errors();
