#include "tools/kx73914-sim/pty_server.h"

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

[[noreturn]] void fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }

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
    termios tio{};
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
    byte_time_ = pacing.baud > 0 ? Clock::duration(std::chrono::nanoseconds(10'000'000'000LL / pacing.baud))
                                 : Clock::duration::zero();
    for (;;) {
        deliver_input(device, pacing, verbose);
        Clock::time_point next = send_due(pacing);
        if (!input_.empty())
            next = std::min(next, input_.front().first);
        // To the nanosecond: a millisecond grid would add up to a millisecond to every byte that
        // the wire's pace holds back, more than a real line does.
        timespec wait{};
        const timespec* timeout = nullptr;
        if (next != Clock::time_point::max()) {
            const auto left = std::max(std::chrono::duration_cast<std::chrono::nanoseconds>(next - Clock::now()),
                                       std::chrono::nanoseconds(0));
            wait = {static_cast<time_t>(left.count() / 1000000000), static_cast<long>(left.count() % 1000000000)};
            timeout = &wait;
        }
        pollfd fds[2] = {{stop_fd, POLLIN, 0}, {master_, POLLIN, 0}};
        if (ppoll(fds, 2, timeout, nullptr) < 0) {
            if (errno == EINTR)
                continue;
            fail("poll");
        }
        if (fds[0].revents & POLLIN)
            return;
        if (fds[1].revents & POLLIN)
            take_input(pacing);
    }
}

void PtyServer::take_input(Pacing pacing)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(master_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return; // EAGAIN: all taken
        const Clock::time_point now = Clock::now();
        for (ssize_t i = 0; i < got; ++i) {
            // The client hands over a whole frame at once; the wire carries it a byte at a time.
            input_free_ = (pacing.baud > 0 ? std::max(input_free_, now) : now) + byte_time_;
            input_.emplace_back(input_free_, buffer[i]);
        }
    }
}

void PtyServer::deliver_input(BootDevice& device, Pacing pacing, bool verbose)
{
    const Clock::time_point now = Clock::now();
    std::string arrived;
    while (!input_.empty() && input_.front().first <= now) {
        arrived.push_back(input_.front().second);
        input_.pop_front();
    }
    if (arrived.empty())
        return;
    for (BootDevice::Reply& reply : device.receive(arrived)) {
        if (verbose)
            std::fprintf(stderr, "kx73914-sim: %s\n", reply.log.c_str());
        if (reply.answer.empty())
            continue;
        // The device thinks, then its answer follows any answer still on the wire.
        const Clock::time_point start = std::max(output_free_, now + std::chrono::milliseconds(pacing.latency_ms));
        output_free_ = start + byte_time_ * static_cast<Clock::rep>(reply.answer.size());
        output_.push_back({start, std::move(reply.answer), 0});
    }
}

PtyServer::Clock::time_point PtyServer::delivery_time(Clock::time_point at, Pacing pacing) const
{
    if (pacing.usb_latency_ms <= 0)
        return at;
    // The adapter hands over what it holds when its timer runs out.
    const Clock::duration tick = std::chrono::milliseconds(pacing.usb_latency_ms);
    const Clock::duration since = at - origin_;
    Clock::rep ticks = since / tick;
    if (ticks * tick < since)
        ++ticks;
    return origin_ + ticks * tick;
}

PtyServer::Clock::time_point PtyServer::send_due(Pacing pacing)
{
    while (!output_.empty()) {
        Chunk& front = output_.front();
        const Clock::time_point now = Clock::now();
        // The bytes the client may have by now: across the wire and, behind an adapter, at
        // its last delivery.
        Clock::time_point by = now;
        if (pacing.usb_latency_ms > 0) {
            const Clock::duration tick = std::chrono::milliseconds(pacing.usb_latency_ms);
            by = origin_ + ((now - origin_) / tick) * tick;
        }
        std::size_t across = 0;
        if (by >= front.start) {
            across = byte_time_ == Clock::duration::zero()
                ? front.bytes.size()
                : std::min(static_cast<std::size_t>((by - front.start) / byte_time_), front.bytes.size());
        }
        if (across <= front.sent)
            return delivery_time(front.start + byte_time_ * static_cast<Clock::rep>(front.sent + 1), pacing);
        const ssize_t put = write(master_, front.bytes.data() + front.sent, across - front.sent);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK)
                return now + std::chrono::milliseconds(1); // the client is not reading: try again soon
            fail("write");
        }
        front.sent += static_cast<std::size_t>(put);
        if (front.sent == front.bytes.size())
            output_.pop_front();
    }
    return Clock::time_point::max();
}
