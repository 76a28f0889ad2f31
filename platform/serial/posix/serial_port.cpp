/*
 * Drives a Linux tty as the serial port. open takes the device non-blocking, makes sure it is a
 * terminal, locks it with flock, applies the recorded settings raw, drops DTR and RTS and asks for
 * low latency. apply_settings is also called again by every setter on an open port. Reads never
 * wait; wait_for_input waits with ppoll, and write polls for room until its time-out.
 */
#include "platform/serial/serial_port.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Every failure becomes std::system_error with an errno value and a context string, usually the
// device name.
[[noreturn]] void fail(int err, const std::string& what)
{
    throw std::system_error(err, std::generic_category(), what);
}

// Maps the supported bit rates to termios constants; B0 marks any other rate, which apply_settings
// refuses with EINVAL.
speed_t speed_for(int bits_per_second)
{
    switch (bits_per_second) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    case 460800: return B460800;
    case 921600: return B921600;
    default: return B0;
    }
}

// Asks the driver to hand over what it receives at once, and reads back whether it does. A
// driver without the setting (a pseudo-terminal answers ENOTTY) or one that refuses it leaves
// the port as it was; the read-back tells.
bool ask_low_latency(int fd)
{
    serial_struct ss{};
    if (ioctl(fd, TIOCGSERIAL, &ss) != 0)
        return false;
    ss.flags |= ASYNC_LOW_LATENCY;
    static_cast<void>(ioctl(fd, TIOCSSERIAL, &ss)); // whatever it answers, the read-back tells
    serial_struct now{};
    // Only the second TIOCGSERIAL decides the result, so a driver that accepts the set but ignores
    // the flag gives false.
    return ioctl(fd, TIOCGSERIAL, &now) == 0 && (now.flags & ASYNC_LOW_LATENCY) != 0;
}

} // namespace

void SerialPort::open()
{
    if (is_open())
        fail(EBUSY, device_name_);

    // Non-blocking for good: reads return what has arrived, writes are bounded by poll().
    const int fd = ::open(device_name_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        fail(errno, device_name_);
    // From here fd_ owns the descriptor; any failure below closes it before rethrowing, so a
    // failed open leaves the port closed.
    fd_.reset(fd);
    try {
        struct stat st {};
        if (fstat(fd_.get(), &st) != 0)
            fail(errno, device_name_);
        // A regular file or a pipe at the path is refused as ENOTTY.
        if (!S_ISCHR(st.st_mode) || !isatty(fd_.get()))
            fail(ENOTTY, device_name_);
        // Every opener of a port takes this lock, so a second one finds the port held.
        if (flock(fd_.get(), LOCK_EX | LOCK_NB) != 0)
            fail(errno == EWOULDBLOCK ? EBUSY : errno, device_name_);
        // A refused setting fails the open, and the lock goes away with the closed descriptor.
        apply_settings();
        // Opening a tty raises the modem lines; they stay off until the caller sets DTR.
        int lines = TIOCM_DTR | TIOCM_RTS;
        // Devices without modem-line control answer ENOTTY or EINVAL; their opens go on.
        if (ioctl(fd_.get(), TIOCMBIC, &lines) != 0 && errno != ENOTTY && errno != EINVAL)
            fail(errno, device_name_);
        low_latency_ = ask_low_latency(fd_.get());
    } catch (...) {
        fd_.reset();
        throw;
    }
}

void SerialPort::apply_settings()
{
    termios tio{};
    if (tcgetattr(fd_.get(), &tio) != 0)
        fail(errno, device_name_);
    // cfmakeraw turns off echo, line editing and character translation, so bytes pass unchanged.
    cfmakeraw(&tio);

    const speed_t speed = speed_for(bit_rate_);
    // An unsupported rate raises before tcsetattr, so the port keeps its previous settings.
    if (speed == B0 || cfsetispeed(&tio, speed) != 0 || cfsetospeed(&tio, speed) != 0)
        fail(EINVAL, device_name_ + ": bit rate");

    // Clearing these first makes a setting that a setter switches off really go off when the
    // settings are applied again.
    tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    switch (data_bits_) {
    case 5: tio.c_cflag |= CS5; break;
    case 6: tio.c_cflag |= CS6; break;
    case 7: tio.c_cflag |= CS7; break;
    case 8: tio.c_cflag |= CS8; break;
    default: fail(EINVAL, device_name_ + ": data bits");
    }
    switch (parity_) {
    case Parity::None: break;
    case Parity::Odd: tio.c_cflag |= PARENB | PARODD; break;
    case Parity::Even: tio.c_cflag |= PARENB; break;
    }
    // Only 1 or 2 stop bits are accepted; CSTOPB is already clear for 1.
    if (stop_bits_ == 2)
        tio.c_cflag |= CSTOPB;
    else if (stop_bits_ != 1)
        fail(EINVAL, device_name_ + ": stop bits");

    tio.c_cflag |= CLOCAL | CREAD;
    // Clearing software flow here turns it off again when the flow mode moves away from it.
    tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
    switch (flow_) {
    case FlowControl::None: break;
    case FlowControl::Hardware: tio.c_cflag |= CRTSCTS; break;
    case FlowControl::Software: tio.c_iflag |= IXON | IXOFF; break;
    }
    // VMIN and VTIME of 0 make read return at once with what has arrived, 0 bytes included.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    if (tcsetattr(fd_.get(), TCSANOW, &tio) != 0)
        fail(errno, device_name_);
}

void SerialPort::close()
{
    if (!is_open())
        return;
    fd_.reset(); // the lock goes with the descriptor
    low_latency_ = false;
}

void SerialPort::set_dtr(bool on)
{
    if (!is_open())
        fail(EBADF, "port not open");
    int line = TIOCM_DTR;
    if (ioctl(fd_.get(), on ? TIOCMBIS : TIOCMBIC, &line) != 0 && errno != ENOTTY && errno != EINVAL)
        fail(errno, device_name_);
}

void SerialPort::purge_input()
{
    if (is_open() && tcflush(fd_.get(), TCIFLUSH) != 0)
        fail(errno, device_name_);
}

void SerialPort::purge_output()
{
    if (is_open() && tcflush(fd_.get(), TCOFLUSH) != 0)
        fail(errno, device_name_);
}

int SerialPort::bytes_waiting() const
{
    if (!is_open())
        return -1;
    int count = 0;
    if (ioctl(fd_.get(), FIONREAD, &count) != 0)
        fail(errno, device_name_);
    return count;
}

bool SerialPort::wait_for_input(std::chrono::microseconds timeout)
{
    if (!is_open())
        return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        pollfd p{fd_.get(), POLLIN, 0};
        // Clamped at zero, so a passed deadline becomes one check that does not block.
        const auto left = std::max(
            std::chrono::duration_cast<std::chrono::nanoseconds>(deadline - std::chrono::steady_clock::now()),
            std::chrono::nanoseconds(0));
        // 1,500,000,000 ns left gives 1 s and 500,000,000 ns.
        const timespec wait{static_cast<time_t>(left.count() / 1000000000),
                            static_cast<long>(left.count() % 1000000000)};
        const int ready = ppoll(&p, 1, &wait, nullptr);
        // A signal restarts the poll with only the time still left before the same deadline.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            fail(errno, device_name_);
        // A hang-up or an error also ends the wait: the read that follows says what it was.
        return ready > 0;
    }
}

int SerialPort::read(std::uint8_t* buffer, int n)
{
    if (!is_open())
        fail(EBADF, "port not open");
    if (n <= 0)
        return 0;
    for (;;) {
        const ssize_t got = ::read(fd_.get(), buffer, static_cast<size_t>(n));
        if (got >= 0)
            return static_cast<int>(got);
        // The non-blocking descriptor answers EAGAIN when nothing has arrived; that is 0 bytes,
        // not an error.
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            return 0;
        if (errno != EINTR)
            fail(errno, device_name_);
    }
}

int SerialPort::write(const std::uint8_t* buffer, int n)
{
    if (!is_open())
        fail(EBADF, "port not open");
    using clock = std::chrono::steady_clock;
    // One deadline bounds the whole call: with 1000 ms, partial writes together wait about 1000 ms
    // at most.
    const auto deadline = clock::now() + std::chrono::milliseconds(write_timeout_ms_);
    int done = 0;
    while (done < n) {
        const ssize_t put = ::write(fd_.get(), buffer + done, static_cast<size_t>(n - done));
        if (put > 0) {
            done += static_cast<int>(put);
            continue;
        }
        if (put < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes and EAGAIN both mean a full queue and lead to the wait below.
        if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            fail(errno, device_name_);
        // The driver's queue is full: wait for room, no longer than the time-out.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clock::now());
        // Bytes already handed over stay with the driver; -1 only says that not all were taken in
        // time.
        if (left.count() <= 0)
            return -1;
        pollfd p{fd_.get(), POLLOUT, 0};
        // A poll that ends, ready or not, loops back to the write; the deadline check ends the
        // loop.
        if (poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR)
            fail(errno, device_name_);
    }
    return n;
}

// Linux has the serial driver's low-latency flag, which open asks for.
bool SerialPort::low_latency_asked() { return true; }
