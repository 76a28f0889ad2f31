#pragma once

#include "platform/descriptor.h"

#include <chrono>
#include <cstdint>
#include <string>

// A serial line on a POSIX tty (a real port or a pseudo-terminal), with the operations the
// boot-loader link and the update wizard rely on. Settings are recorded while the port is
// closed and applied when it opens. Failures raise std::system_error carrying errno; a port
// that is already held by another opener fails with EBUSY.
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
    bool is_open() const { return fd_.valid(); }
    // The driver keeps the port at low latency: the last open asked for it and the driver says
    // so. USB serial adapters then hand over what they receive within a millisecond instead of
    // at their latency timer (16 ms on many). False while closed.
    bool low_latency() const { return low_latency_; }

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
    Descriptor fd_;
    bool low_latency_ = false;
};
