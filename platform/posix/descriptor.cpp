/*
 * Owns one POSIX file descriptor and closes the one it holds before taking another.
 */
#include "platform/descriptor.h"

#include <unistd.h>

void Descriptor::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

bool Descriptor::close()
{
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::close(fd) == 0;
}
