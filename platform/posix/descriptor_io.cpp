/*
 * Repeats read, pread and write until the whole count has moved, and retries any call a signal
 * interrupts.
 */
#include "platform/descriptor_io.h"

#include <cerrno>

#include <unistd.h>

ssize_t read_up_to(int fd, void* data, std::size_t n, std::optional<std::uint64_t> offset)
{
    auto* bytes = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < n) {
        // With an offset, each pread starts at the offset plus the bytes already read, so the
        // descriptor's file position is left unchanged.
        const ssize_t r = offset ? ::pread(fd, bytes + got, n - got, static_cast<off_t>(*offset + got))
                                 : ::read(fd, bytes + got, n - got);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            return -1;
        // At end of file the short count is returned: for example, 100 when 150 were asked for.
        if (r == 0)
            break;
        got += static_cast<std::size_t>(r);
    }
    return static_cast<ssize_t>(got);
}

bool write_all(int fd, const void* data, std::size_t n)
{
    const auto* bytes = static_cast<const char*>(data);
    while (n > 0) {
        const ssize_t put = ::write(fd, bytes, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0)
            return false;
        // A write that moves nothing would loop forever, so it is reported as EIO.
        if (put == 0) {
            errno = EIO;
            return false;
        }
        bytes += put;
        n -= static_cast<std::size_t>(put);
    }
    return true;
}
