#include "tests/support/blocking_guard.h"

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

void make_fifo(const std::string& path)
{
    if (::mkfifo(path.c_str(), 0644) != 0)
        throw std::runtime_error("cannot make the FIFO " + path);
}

bool returns_without_blocking_on(const std::string& fifo, const std::function<void()>& work)
{
    auto done = std::async(std::launch::async, work);
    // Far beyond what opening, checking and refusing a file takes; only a blocked call waits it out.
    if (done.wait_for(std::chrono::seconds(10)) == std::future_status::ready) {
        done.get();
        return true;
    }
    // The blocked reader holds the FIFO open, so a non-blocking writer can open it; a reader
    // that opens only later is freed by the next round.
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    }
    done.get();
    return false;
}
