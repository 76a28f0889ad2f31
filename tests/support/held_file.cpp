/*
 * Opens a file with share mode zero, so other opens of it fail until the destructor closes the
 * handle; held() tells whether the open worked.
 */
#include "tests/support/held_file.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

HeldFile::HeldFile(const std::string& path)
    : handle_(CreateFileW(wide_from_utf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr))
{
}

HeldFile::~HeldFile()
{
    if (held())
        CloseHandle(handle_);
}

bool HeldFile::held() const { return handle_ != INVALID_HANDLE_VALUE; }
