/*
 * Opens a regular file for appending, making it when needed, and syncs a descriptor to disk.
 */
#include "platform/appended_file.h"

#include "platform/error_text.h"

#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Descriptor open_for_appending(const std::string& path)
{
    // Not blocking: a FIFO put there meanwhile refuses at once instead of waiting for a reader.
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666));
    if (!fd.valid())
        throw std::system_error(errno, system_errors(), path);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        throw std::system_error(errno, system_errors(), path);
    // A device, or anything else that opened, is refused with EINVAL.
    if (!S_ISREG(st.st_mode))
        throw std::system_error(EINVAL, system_errors(), path);
    // Blocking comes back once the file is known to be regular, so later writes wait instead of
    // failing with EAGAIN.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        throw std::system_error(errno, system_errors(), path);
    return fd;
}

// Gives false when fsync fails; errno holds why.
bool sync_to_disk(int fd) { return ::fsync(fd) == 0; }
