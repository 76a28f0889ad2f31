#pragma once

// What the Windows side of the platform reports its failures in: errno values, as the POSIX side
// does, so that every layer above reads one kind of error whatever the system.

#include <string>

// The errno value closest to a Win32 error code (GetLastError()); EIO for one with no match.
int errno_from_win32(unsigned long win32_error);

// Throws std::system_error with errno_from_win32(win32_error) in the generic category.
[[noreturn]] void fail_win32(unsigned long win32_error, const std::string& what);

// What a Win32 error means, in words for a message: the errno value's text, or for a file that
// another program holds open without sharing it, that.
std::string win32_reason(unsigned long win32_error);
