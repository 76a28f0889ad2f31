/*
 * Reads and writes a descriptor's bytes through the Windows handle behind it, splitting each
 * request into calls of at most 1 << 30 bytes so that a count always fits a DWORD. read_up_to
 * keeps reading until n bytes arrive or the source ends. write_all keeps writing until every byte
 * is out or a call fails.
 */
#include "platform/descriptor_io.h"

#include "platform/win32/handle_descriptor.h"
#include "platform/win32/win32_error.h"

#include <algorithm>
#include <cerrno>

ssize_t read_up_to(int fd, void* data, std::size_t n, std::optional<std::uint64_t> offset)
{
    const HANDLE handle = handle_of(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    auto* bytes = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < n) {
        const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(n - got, 1u << 30));
        DWORD r = 0;
        OVERLAPPED at{};
        if (offset) {
            // Example: offset 0x100000010 with got 0 gives Offset 0x10 and OffsetHigh 1.
            const std::uint64_t where = *offset + got;
            at.Offset = static_cast<DWORD>(where);
            at.OffsetHigh = static_cast<DWORD>(where >> 32);
        }
        if (!ReadFile(handle, bytes + got, ask, &r, offset ? &at : nullptr)) {
            const DWORD err = GetLastError();
            // End of file and a closed pipe end the read, returning the bytes read so far. Any
            // other error returns -1, even after some bytes were read.
            if (err == ERROR_HANDLE_EOF || err == ERROR_BROKEN_PIPE)
                break;
            errno = errno_from_win32(err);
            return -1;
        }
        if (r == 0)
            break;
        got += r;
    }
    return static_cast<ssize_t>(got);
}

bool write_all(int fd, const void* data, std::size_t n)
{
    const HANDLE handle = handle_of(fd);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return false;
    }
    const auto* bytes = static_cast<const char*>(data);
    while (n > 0) {
        DWORD put = 0;
        if (!WriteFile(handle, bytes, static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30)), &put, nullptr)) {
            errno = errno_from_win32(GetLastError());
            return false;
        }
        // A write that accepts nothing would loop forever, so it counts as EIO.
        if (put == 0) {
            errno = EIO;
            return false;
        }
        bytes += put;
        n -= put;
    }
    return true;
}
