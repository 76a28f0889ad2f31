/*
 * Decides whether a path names a regular file, and opens one for reading. check_regular_file first
 * reads the path's attributes, to tell a missing path from an unusable one. It then opens a handle
 * with no access, which follows links, and asks what the target is. RegularFileReader runs that
 * check, opens the file for reading, checks again through the handle it keeps, and turns that
 * handle into a descriptor with the file's size. Failures come back as words for a message, from
 * win32_reason or fixed phrases.
 */
#include "platform/regular_file.h"

#include "platform/win32/handle_descriptor.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

#include <windows.h>

namespace {

// What stands at a path that is not a regular file, in words; empty for a regular file.
std::string not_regular(DWORD attributes, HANDLE file)
{
    // A folder opened with backup semantics also reports FILE_TYPE_DISK, so only the attribute
    // tells it apart.
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return "not a regular file but a folder";
    switch (GetFileType(file)) {
    case FILE_TYPE_DISK: return {};
    case FILE_TYPE_PIPE: return "not a regular file but a pipe";
    // FILE_TYPE_CHAR and FILE_TYPE_UNKNOWN both land here.
    default: return "not a regular file but a device";
    }
}

// The file opened for reading, links followed; others may read it and write it meanwhile, as on
// Linux.
HANDLE open_for_reading(const std::wstring& name, DWORD access)
{
    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened at all, so a folder is reported as a
    // folder rather than as a failed open.
    return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

} // namespace

FileCheck check_regular_file(const std::string& path)
{
    using Kind = FileCheck::Kind;
    const std::wstring name = wide_from_utf8(path);
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD err = GetLastError();
        // Only these two errors mean missing; any other error, such as access denied or a bad
        // name, makes the path unusable with Windows's reason.
        if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
            return {Kind::Missing, {}};
        return {Kind::Unusable, win32_reason(err)};
    }
    // Asking no access: a device is not opened for real, and a file another program holds
    // without sharing still answers.
    const HANDLE file = open_for_reading(name, 0);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        // The attributes were those of the link itself; when the open that follows it finds
        // nothing, the link is dangling.
        if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND))
            return {Kind::Unusable, "a link that leads nowhere"};
        return {Kind::Unusable, win32_reason(err)};
    }
    BY_HANDLE_FILE_INFORMATION info{};
    // Through the handle the attributes are the link target's; if they cannot be read, the path's
    // own attributes are used.
    const DWORD target = GetFileInformationByHandle(file, &info) ? info.dwFileAttributes : attributes;
    std::string why = not_regular(target, file);
    CloseHandle(file);
    if (!why.empty())
        return {Kind::Unusable, why};
    return {Kind::Regular, {}};
}

RegularFileReader::RegularFileReader(const std::string& path) : path_(path)
{
    // A missing path gets fixed words rather than Windows's text.
    const FileCheck check = check_regular_file(path);
    if (check.missing())
        throw FileReadError(path, "no such file");
    if (!check.regular())
        throw FileReadError(path, check.why);

    const HANDLE file = open_for_reading(wide_from_utf8(path), GENERIC_READ);
    if (file == INVALID_HANDLE_VALUE)
        throw FileReadError(path, win32_reason(GetLastError()));
    BY_HANDLE_FILE_INFORMATION info{};
    // The check is repeated on the handle that is kept, since what stands at the path may change
    // between the check and this open.
    const std::string why = GetFileInformationByHandle(file, &info) ? not_regular(info.dwFileAttributes, file)
                                                                    : win32_reason(GetLastError());
    LARGE_INTEGER size{};
    if (!why.empty() || !GetFileSizeEx(file, &size)) {
        // An empty why means GetFileSizeEx failed, so GetLastError still holds that call's error.
        const std::string reason = why.empty() ? win32_reason(GetLastError()) : why;
        CloseHandle(file);
        throw FileReadError(path, reason);
    }
    fd_ = descriptor_from_handle(file, true);
    if (!fd_.valid())
        throw FileReadError(path, "no descriptor left for it");
    // QuadPart is signed; a regular file's size is never negative, so the cast keeps its value.
    size_ = static_cast<std::uint64_t>(size.QuadPart);
}
