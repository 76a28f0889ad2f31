/*
 * Reads stop signals as data from a signalfd instead of through handlers. The descriptor receives
 * only signals that are blocked, so they must be blocked, for example through block, in every
 * thread that could receive them. Otherwise they are delivered in the usual way and never reach
 * it. take drains whatever is pending without waiting.
 */
#include "platform/stop_signals.h"

#include <cerrno>
#include <csignal>
#include <system_error>

#include <sys/signalfd.h>
#include <unistd.h>

namespace {

sigset_t set_of(const std::vector<int>& which)
{
    sigset_t set;
    sigemptyset(&set);
    for (int s : which)
        sigaddset(&set, s);
    return set;
}

} // namespace

std::vector<int> StopSignalReader::default_signals() { return {SIGTERM, SIGINT, SIGHUP}; }

void StopSignalReader::block(const std::vector<int>& which)
{
    const sigset_t set = set_of(which);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void StopSignalReader::unblock(const std::vector<int>& which)
{
    const sigset_t set = set_of(which);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

StopSignalReader::StopSignalReader(const std::vector<int>& which)
{
    const sigset_t set = set_of(which);
    fd_.reset(signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC));
    if (!fd_.valid())
        throw std::system_error(errno, std::generic_category(), "signalfd");
}

StopSignalReader::~StopSignalReader() = default;

// Reads one signalfd_siginfo per pending signal until the non-blocking read fails, and returns
// their numbers in read order. With none pending, the list is empty.
std::vector<int> StopSignalReader::take()
{
    std::vector<int> taken;
    signalfd_siginfo info;
    for (;;) {
        const ssize_t got = ::read(fd_.get(), &info, sizeof info);
        if (got < 0 && errno == EINTR)
            continue;
        // Any short read, or any error other than EINTR such as EAGAIN, ends the drain.
        if (got != static_cast<ssize_t>(sizeof info))
            return taken; // nothing more pending
        taken.push_back(static_cast<int>(info.ssi_signo));
    }
}
