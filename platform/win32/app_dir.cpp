/*
 * Finds the running executable's folder, with "." when Windows gives no path.
 */
#include "platform/app_dir.h"

#include "platform/win32/wide_text.h"

#include <string>

#include <windows.h>

std::string executable_dir()
{
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return ".";
        // A length equal to the buffer's size means the name was cut short, so the buffer is
        // doubled and the call repeated.
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);
    }
    return directory_part(utf8_from_wide(name));
}
