#include "pty_pair.h"

#include <stdexcept>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("cannot make a pseudo-terminal");
    const char* name = ptsname(master_);
    if (!name)
        throw std::runtime_error("pseudo-terminal without a name");
    slave_ = name;
}

PtyPair::~PtyPair()
{
    if (master_ >= 0)
        ::close(master_);
}
