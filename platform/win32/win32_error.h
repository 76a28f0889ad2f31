#pragma once

// What the Windows side of the platform reports its failures in: errno values, as the POSIX side
// does, so that every layer above reads one kind of error whatever the system. The Windows error
// behind each is remembered, so that the words the user reads are Windows's own (error_text,
// platform/error_text.h).

#include <string>

// The errno value closest to a Win32 error code (GetLastError()); EIO for one with no match.
// Remembers the code as the one behind that value, for the whole process: the failure a message
// tells of is the last one turned into its value.
int errno_from_win32(unsigned long win32_error);

// The Windows error last turned into the errno value error; the value's usual one (ENOENT: the
// file is not found) when none was; 0 for a value no Windows error becomes.
unsigned long win32_error_behind(int error);

// What Windows calls a Win32 error, as FormatMessageW gives it in the system's language, without
// its closing full stop and line break; empty when Windows has no text for it.
std::string win32_text(unsigned long win32_error);

// Throws std::system_error with errno_from_win32(win32_error) in the platform's category.
[[noreturn]] void fail_win32(unsigned long win32_error, const std::string& what);

// What a Win32 error means, in words for a message: Windows's text, or for a file that another
// program holds open without sharing it, that.
std::string win32_reason(unsigned long win32_error);
