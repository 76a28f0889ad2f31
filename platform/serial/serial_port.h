#pragma once

#ifndef _WIN32
#include "platform/descriptor.h"
#endif

#include <chrono>
#include <cstdint>
#include <string>

// A serial line (on Linux a tty, a real port or a pseudo-terminal; on Windows a COM port), with
// the operations the boot-loader link and the update wizard rely on. Settings are recorded while
// the port is closed and applied when it opens. Failures raise std::system_error carrying errno
// on every system; a port that is already held by another opener fails with EBUSY.
//
// One thread at a time uses a port: the updater's worker owns its port alone.
class SerialPort {
public:
    enum class Parity { None, Odd, Even };
    enum class FlowControl { None, Hardware, Software };

    // The read and write time-outs of a fresh port.
    static constexpr int default_timeout_ms = 1000;

    // Defaults: no device, 9600 bit/s, 8 data bits, no parity, 1 stop bit, no flow control.
    SerialPort() = default;
    ~SerialPort();
    SerialPort(const SerialPort&) = delete;
    SerialPort& operator=(const SerialPort&) = delete;

    // The name is changed only while the port is closed (EBUSY otherwise).
    void set_device_name(const std::string& name);
    const std::string& device_name() const { return device_name_; }
    void set_bit_rate(int bits_per_second);
    void set_data_bits(int bits);
    void set_parity(Parity parity);
    void set_stop_bits(int bits);
    void set_flow_control(FlowControl flow);
    // How long write() waits for the driver to take every byte.
    void set_write_timeout_ms(int ms) { write_timeout_ms_ = ms; }

    // Opens the named device for exclusive reading and writing, raw, with the settings above;
    // DTR and RTS are held off until set_dtr. Raises when the device cannot be opened, is not a
    // terminal, is held by another opener (EBUSY) or refuses a setting (EINVAL). It also asks
    // the driver for low latency; a port that refuses (a pseudo-terminal) opens all the same.
    void open();
    // Closes the port if it is open, else nothing.
    void close();
#ifdef _WIN32
    bool is_open() const { return handle_ != nullptr; }
#else
    bool is_open() const { return fd_.valid(); }
#endif
    // The driver keeps the port at low latency: the last open asked for it and the driver says
    // so. USB serial adapters then hand over what they receive within a millisecond instead of
    // at their latency timer (16 ms on many). False while closed, and always on Windows, which
    // has no such request.
    bool low_latency() const { return low_latency_; }
    // Whether this system has a low-latency request to ask of a port's driver (Linux); where it
    // has none (Windows: the adapter's latency timer is set in its driver's settings),
    // low_latency() is always false and says nothing.
    static bool low_latency_asked();

    // Drives DTR. A device without modem lines (a pseudo-terminal) counts as done. Raises
    // EBADF when the port is not open.
    void set_dtr(bool on);

    // Discard what is queued in that direction; nothing when the port is not open.
    void purge_input();
    void purge_output();

    // Bytes received and not yet read; -1 when the port is not open.
    int bytes_waiting() const;

    // Waits until received bytes are waiting to be read, or until timeout has passed; true when
    // some are. Returns at once when some already are, or when the port is not open (false).
    // Raises when the wait fails (EIO on a hang-up is no failure here: read reports it).
    bool wait_for_input(std::chrono::microseconds timeout);

    // Takes at most n of the bytes already received, without waiting for more, and returns
    // how many. Raises when the port is not open (EBADF) or the read fails (EIO on a hang-up).
    int read(std::uint8_t* buffer, int n);

    // Hands n bytes to the driver, waiting at most the write time-out for it to take them all.
    // Returns n, or -1 when the time-out passed first. Raises when the port is not open or the
    // write fails.
    int write(const std::uint8_t* buffer, int n);

private:
    void apply_settings();

    std::string device_name_;
    int bit_rate_ = 9600;
    int data_bits_ = 8;
    Parity parity_ = Parity::None;
    int stop_bits_ = 1;
    FlowControl flow_ = FlowControl::None;
    int write_timeout_ms_ = default_timeout_ms;
#ifdef _WIN32
    // False when the port refuses them (GetLastError() says why).
    bool set_timeouts(unsigned long read_wait_ms, unsigned long write_ms);

    void* handle_ = nullptr; // the port's HANDLE
    void* claim_ = nullptr; // the claim every opener of the suite holds on the port's name
    // The time-outs the port has now: the wait for a first byte (0: none) and for a write.
    unsigned long read_wait_ms_ = 0;
    unsigned long write_wait_ms_ = 0;
    // A byte wait_for_input took off the line to learn that input had come; read hands it first.
    bool has_ahead_ = false;
    std::uint8_t ahead_ = 0;
    bool dtr_ = false; // what set_dtr asked for, kept when the settings change
#else
    Descriptor fd_;
#endif
    bool low_latency_ = false;
};
