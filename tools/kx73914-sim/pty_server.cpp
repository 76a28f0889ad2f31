#include "pty_server.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const char* what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

PtyServer::PtyServer()
{
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0)
        fail("posix_openpt");
    char name[128];
    if (grantpt(master_) != 0 || unlockpt(master_) != 0 || ptsname_r(master_, name, sizeof name) != 0)
        fail("pseudo-terminal");
    path_ = name;
    // Held open for the whole run, so a client that closes its end causes no hang-up here.
    slave_ = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0)
        fail(name);
    termios tio {};
    if (tcgetattr(slave_, &tio) != 0)
        fail("tcgetattr");
    cfmakeraw(&tio); // above all no echo: the device must not hear its own answers
    cfsetispeed(&tio, B115200);
    cfsetospeed(&tio, B115200);
    tio.c_cflag |= CLOCAL | CREAD;
    if (tcsetattr(slave_, TCSANOW, &tio) != 0)
        fail("tcsetattr");
    const int flags = fcntl(master_, F_GETFL);
    if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0)
        fail("fcntl");
}

PtyServer::~PtyServer()
{
    if (slave_ >= 0)
        close(slave_);
    if (master_ >= 0)
        close(master_);
}

void PtyServer::serve(BootDevice& device, Pacing pacing, bool verbose, int stop_fd)
{
    for (;;) {
        const Clock::time_point next = send_due(pacing);
        int timeout = -1;
        if (next != Clock::time_point::max()) {
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next - Clock::now());
            timeout = static_cast<int>(std::max<std::int64_t>(wait.count(), 0));
        }
        pollfd fds[2] = {{stop_fd, POLLIN, 0}, {master_, POLLIN, 0}};
        // Room on the line matters only when something is due now.
        if (!output_.empty() && timeout == 0)
            fds[1].events |= POLLOUT;
        if (poll(fds, 2, timeout) < 0) {
            if (errno == EINTR)
                continue;
            fail("poll");
        }
        if (fds[0].revents & POLLIN)
            return;
        if (fds[1].revents & POLLIN)
            take_input(device, pacing, verbose);
    }
}

void PtyServer::take_input(BootDevice& device, Pacing pacing, bool verbose)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return; // EAGAIN: all taken
        for (BootDevice::Reply& reply : device.receive(std::string_view(buffer, static_cast<std::size_t>(got)))) {
            if (verbose)
                std::fprintf(stderr, "kx73914-sim: %s\n", reply.log.c_str());
            if (!reply.answer.empty())
                output_.push_back({Clock::now() + std::chrono::milliseconds(pacing.latency_ms),
                                   std::move(reply.answer)});
        }
    }
}

PtyServer::Clock::time_point PtyServer::send_due(Pacing pacing)
{
    while (!output_.empty()) {
        Chunk& front = output_.front();
        const auto now = Clock::now();
        if (now < front.due)
            return front.due;
        if (!front_started_) {
            front_started_ = true;
            paced_from_ = now;
            paced_sent_ = 0;
        }
        std::size_t allowed = front.bytes.size();
        if (pacing.baud > 0) {
            // Ten bits a byte: the first byte goes at once, each next one a byte's time later.
            const auto elapsed_us = std::chrono::duration_cast<std::chrono::microseconds>(now - paced_from_).count();
            const std::size_t due_total =
                static_cast<std::size_t>(elapsed_us * pacing.baud / 10'000'000) + 1;
            allowed = due_total > paced_sent_ ? std::min(due_total - paced_sent_, front.bytes.size()) : 0;
            if (allowed == 0)
                return paced_from_ + std::chrono::microseconds((paced_sent_ * 10'000'000) / static_cast<std::size_t>(pacing.baud));
        }
        const ssize_t put = write(master_, front.bytes.data(), allowed);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return now + std::chrono::milliseconds(1); // the client is not reading: try again soon
            fail("write");
        }
        paced_sent_ += static_cast<std::size_t>(put);
        front.bytes.erase(0, static_cast<std::size_t>(put));
        if (front.bytes.empty()) {
            output_.pop_front();
            front_started_ = false;
        }
    }
    return Clock::time_point::max();
}
