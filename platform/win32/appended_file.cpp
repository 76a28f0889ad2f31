/*
 * Opens a file for appending, creating it when absent, and flushes a descriptor to the disk.
 * Windows errors are turned into errno values.
 */
#include "platform/appended_file.h"

#include "platform/error_text.h"
#include "platform/win32/handle_descriptor.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

#include <cerrno>
#include <system_error>

Descriptor open_for_appending(const std::string& path)
{
    // A reparse point is opened as itself, never followed: it is then refused below.
    const HANDLE file
        = CreateFileW(wide_from_utf8(path).c_str(), FILE_APPEND_DATA | FILE_READ_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                      OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        fail_win32(GetLastError(), path);
    Descriptor fd = descriptor_from_handle(file, false);
    BY_HANDLE_FILE_INFORMATION info{};
    // Only an ordinary disk file is taken: a device, a pipe, a folder or a reparse point raises
    // EINVAL with the path.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        throw std::system_error(EINVAL, system_errors(), path);
    return fd;
}

bool sync_to_disk(int fd)
{
    if (FlushFileBuffers(handle_of(fd)))
        return true;
    // On false, errno carries the reason as an errno value rather than a Windows error code.
    errno = errno_from_win32(GetLastError());
    return false;
}
