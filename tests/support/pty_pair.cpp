/*
 * Opens a pseudo-terminal pair and keeps only the master descriptor: the test plays the device
 * through it, while code under test opens the other side by the saved path.
 */
#include "tests/support/pty_pair.h"

#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

PtyPair::PtyPair()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("cannot make a pseudo-terminal");
    char name[128];
    if (ptsname_r(master_, name, sizeof name) != 0)
        throw std::runtime_error("pseudo-terminal without a name");
    path_ = name;
}

void PtyPair::hang_up()
{
    if (master_ >= 0)
        ::close(master_);
    // Set to -1 so that a second call, such as the destructor's after a hang-up, closes nothing.
    master_ = -1;
}

void PtyPair::send(const std::string& bytes) const
{
    if (::write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot write to the pseudo-terminal");
}

std::string PtyPair::receive(std::size_t n) const
{
    std::string got;
    while (got.size() < n) {
        pollfd p{master_, POLLIN, 0};
        // Gives up after 5 s with nothing to read, or at end of input or an error; each read takes
        // up to 512 bytes, so the result can be longer than n.
        if (poll(&p, 1, 5000) <= 0)
            break;
        char buffer[512];
        const ssize_t r = ::read(master_, buffer, sizeof buffer);
        if (r <= 0)
            break;
        got.append(buffer, static_cast<std::size_t>(r));
    }
    return got;
}
