/*
 * Sorts a path into missing, link, folder, non-disk object, or regular file, and gives a regular
 * file its volume-and-index identity.
 */
#include "platform/entry_status.h"

#include "platform/file_identity.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

#include <windows.h>

EntryStatus entry_status(const std::string& path)
{
    const std::wstring name = wide_from_utf8(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = GetLastError();
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
            return {};
        // Missing returns the default EntryStatus. Any other lookup failure gives Unknown with
        // Windows's reason.
        return {EntryStatus::Kind::Unknown, win32_reason(err)};
    }
    // Tested before the folder bit, so a reparse point that is also a folder is reported as a
    // Link.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return {EntryStatus::Kind::Link};
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return {EntryStatus::Kind::Folder, "a folder"};
    // A device name (NUL, CON, COM1...) answers as a file too; only a file on a disk is one.
    const HANDLE file = CreateFileW(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return {EntryStatus::Kind::Unknown, win32_reason(GetLastError())};
    // Both answers are taken before the handle closes, so every return below runs with it closed.
    const DWORD type = GetFileType(file);
    BY_HANDLE_FILE_INFORMATION info{};
    const bool known = GetFileInformationByHandle(file, &info) != 0;
    CloseHandle(file);
    if (type != FILE_TYPE_DISK)
        return {EntryStatus::Kind::Other, type == FILE_TYPE_PIPE ? "a pipe" : "a device"};
    if (!known)
        return {EntryStatus::Kind::Unknown, "its identity cannot be read"};
    // The index halves join into one 64-bit value: high 2 and low 5 give 0x200000005.
    return {EntryStatus::Kind::Regular,
            {},
            FileIdentity{info.dwVolumeSerialNumber,
                         (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow}};
}
