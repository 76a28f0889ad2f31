#pragma once

#include <cstdint>

// What the boot-loader link needs of a serial line. The worker hands it its SerialPort
// (SerialLinkPort); tests hand it a scripted line. Any operation may raise; the link treats
// that as a failed command.
class LinkPort {
public:
    virtual ~LinkPort() = default;
    virtual void purge_input() = 0;
    virtual void purge_output() = 0;
    // Bytes received and not yet read; negative when the line is not open.
    virtual int bytes_waiting() = 0;
    // At most n of the waiting bytes, without waiting; returns how many.
    virtual int read(std::uint8_t* buffer, int n) = 0;
    // Returns the number written, or -1.
    virtual int write(const std::uint8_t* buffer, int n) = 0;
};
