#include "platform/serial/serial_port.h"

#include "platform/error_text.h"
#include "platform/win32/port_handle.h"
#include "platform/win32/win32_error.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <system_error>

#include <windows.h>

#include <timeapi.h>

// A COM port opened for plain (not overlapped) reads and writes. Every read is bounded by the
// port's time-outs: without a wait it returns at once with what has arrived; wait_for_input gives
// it a wait for the first byte, which returns the moment one comes. That byte is kept until read
// asks for it, and read takes no more than the driver has queued, so read never waits.

namespace {

[[noreturn]] void fail(int err, const std::string& what) { throw std::system_error(err, system_errors(), what); }

// A port whose device has gone (an adapter pulled out) refuses its open handle access: the
// hang-up a tty reports as EIO.
[[noreturn]] void fail_line(DWORD err, const std::string& what)
{
    if (err == ERROR_ACCESS_DENIED)
        fail(EIO, what);
    fail_win32(err, what);
}

HANDLE port(void* handle) { return static_cast<HANDLE>(handle); }

bool supported_bit_rate(int bits_per_second)
{
    switch (bits_per_second) {
    case 1200:
    case 2400:
    case 4800:
    case 9600:
    case 19200:
    case 38400:
    case 57600:
    case 115200:
    case 230400:
    case 460800:
    case 921600: return true;
    default: return false;
    }
}

// A time-out in the driver's whole milliseconds: rounded up, so that no wait ends before its
// time; at least 1, since 0 means no time-out at all (a write would wait for good), and below
// MAXDWORD, which means something else again.
DWORD driver_ms(std::chrono::nanoseconds time)
{
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(time).count();
    return static_cast<DWORD>(std::clamp<decltype(ms)>(ms, 1, MAXDWORD - 1));
}

DWORD write_wait(int write_timeout_ms) { return driver_ms(std::chrono::milliseconds(write_timeout_ms)); }

// What the driver has queued; false when the port does not say (a device gone).
bool queued_bytes(HANDLE handle, DWORD& count)
{
    DWORD errors = 0;
    COMSTAT status{};
    if (!ClearCommError(handle, &errors, &status))
        return false;
    count = status.cbInQue;
    return true;
}

bool apply_timeouts(HANDLE handle, DWORD read_wait_ms, DWORD write_ms)
{
    COMMTIMEOUTS t{};
    // No wait: a read returns at once with what has arrived. A wait: a read returns at once with
    // what has arrived, else with the first byte that comes within the wait, else with nothing.
    t.ReadIntervalTimeout = MAXDWORD;
    t.ReadTotalTimeoutMultiplier = read_wait_ms != 0 ? MAXDWORD : 0;
    t.ReadTotalTimeoutConstant = read_wait_ms;
    t.WriteTotalTimeoutMultiplier = 0;
    t.WriteTotalTimeoutConstant = write_ms;
    return SetCommTimeouts(handle, &t) != 0;
}

} // namespace

void SerialPort::open()
{
    if (is_open())
        fail(EBUSY, device_name_);
    int error = 0;
    OpenPort opened = open_port(device_name_, error);
    if (opened.handle == nullptr)
        fail(error, device_name_);
    handle_ = opened.handle;
    claim_ = opened.claim;
    has_ahead_ = false;
    dtr_ = false;
    try {
        apply_settings();
        // Whatever the last program left, reads return at once until a wait asks for more.
        read_wait_ms_ = 0;
        write_wait_ms_ = write_wait(write_timeout_ms_);
        if (!apply_timeouts(port(handle_), read_wait_ms_, write_wait_ms_))
            fail_line(GetLastError(), device_name_);
    } catch (...) {
        close_port(opened);
        handle_ = nullptr;
        claim_ = nullptr;
        throw;
    }
    // The waits of the line (10 ms of quiet after an answer) would otherwise end on the system's
    // default tick of 15.6 ms; while the port is open the timers keep to the millisecond.
    timeBeginPeriod(1);
}

void SerialPort::apply_settings()
{
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(port(handle_), &dcb))
        fail_line(GetLastError(), device_name_);

    if (!supported_bit_rate(bit_rate_))
        fail(EINVAL, device_name_ + ": bit rate");
    if (data_bits_ < 5 || data_bits_ > 8)
        fail(EINVAL, device_name_ + ": data bits");
    if (stop_bits_ != 1 && stop_bits_ != 2)
        fail(EINVAL, device_name_ + ": stop bits");
    dcb.BaudRate = static_cast<DWORD>(bit_rate_);
    dcb.ByteSize = static_cast<BYTE>(data_bits_);
    dcb.StopBits = stop_bits_ == 2 ? TWOSTOPBITS : ONESTOPBIT;
    switch (parity_) {
    case Parity::None: dcb.Parity = NOPARITY; break;
    case Parity::Odd: dcb.Parity = ODDPARITY; break;
    case Parity::Even: dcb.Parity = EVENPARITY; break;
    }
    dcb.fParity = parity_ != Parity::None;

    // Raw: every byte as it comes, none replaced or dropped, and an error stops no read.
    dcb.fBinary = TRUE;
    dcb.fErrorChar = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    // DTR as set_dtr left it (off after opening); RTS off, unless it carries the flow control.
    dcb.fDtrControl = dtr_ ? DTR_CONTROL_ENABLE : DTR_CONTROL_DISABLE;
    dcb.fOutxCtsFlow = flow_ == FlowControl::Hardware;
    dcb.fRtsControl = flow_ == FlowControl::Hardware ? RTS_CONTROL_HANDSHAKE : RTS_CONTROL_DISABLE;
    dcb.fOutX = flow_ == FlowControl::Software;
    dcb.fInX = flow_ == FlowControl::Software;
    dcb.fTXContinueOnXoff = TRUE;
    dcb.XonChar = 0x11;
    dcb.XoffChar = 0x13;
    if (!SetCommState(port(handle_), &dcb))
        fail_line(GetLastError(), device_name_);
}

bool SerialPort::set_timeouts(unsigned long read_wait_ms, unsigned long write_ms)
{
    if (read_wait_ms == read_wait_ms_ && write_ms == write_wait_ms_)
        return true;
    if (!apply_timeouts(port(handle_), read_wait_ms, write_ms))
        return false;
    read_wait_ms_ = read_wait_ms;
    write_wait_ms_ = write_ms;
    return true;
}

void SerialPort::close()
{
    if (!is_open())
        return;
    OpenPort opened{handle_, claim_};
    close_port(opened);
    handle_ = nullptr;
    claim_ = nullptr;
    has_ahead_ = false;
    timeEndPeriod(1);
}

void SerialPort::set_dtr(bool on)
{
    if (!is_open())
        fail(EBADF, "port not open");
    dtr_ = on;
    if (EscapeCommFunction(port(handle_), on ? SETDTR : CLRDTR))
        return;
    // A port without modem lines refuses; the line goes on without them, as a tty's does.
    const DWORD err = GetLastError();
    const int refused = errno_from_win32(err);
    if (refused != ENOTTY && refused != EINVAL)
        fail_line(err, device_name_);
}

void SerialPort::purge_input()
{
    if (!is_open())
        return;
    has_ahead_ = false;
    if (!PurgeComm(port(handle_), PURGE_RXCLEAR))
        fail_line(GetLastError(), device_name_);
}

void SerialPort::purge_output()
{
    if (is_open() && !PurgeComm(port(handle_), PURGE_TXCLEAR))
        fail_line(GetLastError(), device_name_);
}

int SerialPort::bytes_waiting() const
{
    if (!is_open())
        return -1;
    DWORD count = 0;
    if (!queued_bytes(port(handle_), count))
        fail_line(GetLastError(), device_name_);
    return static_cast<int>(std::min<DWORD>(count, INT_MAX - 1)) + (has_ahead_ ? 1 : 0);
}

bool SerialPort::wait_for_input(std::chrono::microseconds timeout)
{
    if (!is_open())
        return false;
    if (has_ahead_)
        return true;
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + timeout;
    // A port that fails (a device gone) ends the wait: the read that follows says what it was.
    DWORD count = 0;
    if (!queued_bytes(port(handle_), count) || count > 0)
        return true;
    for (;;) {
        const auto left = deadline - clock::now();
        if (left <= clock::duration::zero())
            return false;
        if (left < std::chrono::milliseconds(1)) {
            // Less than the driver's millisecond is left: watched for, not waited on.
            if (!queued_bytes(port(handle_), count) || count > 0)
                return true;
            SwitchToThread();
            continue;
        }
        // The whole milliseconds left, rounded down: the driver's timer ends a little late.
        const auto whole_ms = std::chrono::floor<std::chrono::milliseconds>(left).count();
        DWORD got = 0;
        if (!set_timeouts(static_cast<DWORD>(std::min<decltype(whole_ms)>(whole_ms, MAXDWORD - 1)), write_wait_ms_)
            || !ReadFile(port(handle_), &ahead_, 1, &got, nullptr))
            return true;
        if (got == 1) {
            has_ahead_ = true;
            return true;
        }
    }
}

int SerialPort::read(std::uint8_t* buffer, int n)
{
    if (!is_open())
        fail(EBADF, "port not open");
    if (n <= 0)
        return 0;
    int done = 0;
    if (has_ahead_) {
        buffer[done++] = ahead_;
        has_ahead_ = false;
    }
    // A failure after the byte held is taken waits for the next read, which reports it.
    DWORD count = 0;
    if (!queued_bytes(port(handle_), count)) {
        if (done > 0)
            return done;
        fail_line(GetLastError(), device_name_);
    }
    // Only what is queued: it is there, so the read takes it without waiting.
    const DWORD want = std::min<DWORD>(count, static_cast<DWORD>(n - done));
    if (want == 0)
        return done;
    DWORD got = 0;
    if (!ReadFile(port(handle_), buffer + done, want, &got, nullptr)) {
        if (done > 0)
            return done;
        fail_line(GetLastError(), device_name_);
    }
    return done + static_cast<int>(got);
}

int SerialPort::write(const std::uint8_t* buffer, int n)
{
    if (!is_open())
        fail(EBADF, "port not open");
    using clock = std::chrono::steady_clock;
    const auto deadline = clock::now() + std::chrono::milliseconds(write_timeout_ms_);
    int done = 0;
    // The first write waits the whole time-out, which stays the same from frame to frame; one
    // the driver ends early leaves the rest to writes that wait what is left.
    DWORD wait = write_wait(write_timeout_ms_);
    while (done < n) {
        DWORD put = 0;
        if (!set_timeouts(read_wait_ms_, wait)
            || !WriteFile(port(handle_), buffer + done, static_cast<DWORD>(n - done), &put, nullptr)) {
            const DWORD err = GetLastError();
            if (err == ERROR_SEM_TIMEOUT || err == ERROR_COUNTER_TIMEOUT)
                return -1;
            fail_line(err, device_name_);
        }
        done += static_cast<int>(put);
        const auto left = deadline - clock::now();
        if (done < n && left <= clock::duration::zero())
            return -1;
        wait = driver_ms(left);
    }
    return n;
}

bool SerialPort::low_latency_asked() { return false; }
