/*
 * Adapts a SerialPort to the LinkPort interface, so link code can drive the real serial line
 * through the same calls it uses for any other LinkPort.
 */
#pragma once

#include "updater/link/link_port.h"

class SerialPort;

// The link's view of a SerialPort.
class SerialLinkPort : public LinkPort {
public:
    explicit SerialLinkPort(SerialPort& port) : port_(port) {}

    void purge_input() override;
    void purge_output() override;
    int bytes_waiting() override;
    int read(std::uint8_t* buffer, int n) override;
    int write(const std::uint8_t* buffer, int n) override;
    bool wait_for_input(std::chrono::microseconds timeout) override;

private:
    // Borrowed, not owned: the SerialPort must outlive this object.
    SerialPort& port_;
};
