#pragma once

#include <chrono>
#include <cstdint>

// What the boot-loader link needs of a serial line. The worker hands it its SerialPort
// (SerialLinkPort); tests hand it a scripted line with a clock of its own. Any operation may
// raise; the link treats that as a failed command.
class LinkPort {
public:
    using Clock = std::chrono::steady_clock;

    virtual ~LinkPort() = default;
    virtual void purge_input() = 0;
    virtual void purge_output() = 0;
    // Bytes received and not yet read; negative when the line is not open.
    virtual int bytes_waiting() = 0;
    // At most n of the waiting bytes, without waiting; returns how many.
    virtual int read(std::uint8_t* buffer, int n) = 0;
    // Returns the number written, or -1.
    virtual int write(const std::uint8_t* buffer, int n) = 0;
    // Waits until bytes are waiting to be read, or until timeout has passed; true when bytes
    // are waiting. Returns at once when some already are.
    virtual bool wait_for_input(std::chrono::microseconds timeout) = 0;
    // The line's clock.
    virtual Clock::time_point now() { return Clock::now(); }
};
