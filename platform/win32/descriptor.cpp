#include "platform/descriptor.h"

#include <io.h>

// On Windows a Descriptor holds a C runtime descriptor; the Windows side opens files with the
// wide calls and hands their handles to the runtime (_open_osfhandle), which closes both.

void Descriptor::reset(int fd)
{
    if (fd_ >= 0)
        ::_close(fd_);
    fd_ = fd;
}

bool Descriptor::close()
{
    const int fd = std::exchange(fd_, -1);
    return fd < 0 || ::_close(fd) == 0;
}
