#pragma once

#include "updater/link/link_port.h"
#include "updater/link/link_trace.h"

#include <string>
#include <vector>

// A line whose traffic goes into a LinkTrace: it passes everything on to the line it wraps and
// records each write as a frame sent, and what is read until the next frame as one answer
// received. Bytes a frame's purge throws away unread are counted as dropped. Each is timed by
// the wrapped line's clock.
class TracingLinkPort : public LinkPort {
public:
    TracingLinkPort(LinkPort& line, LinkTrace& trace, std::string port);
    // Records what was received since the last frame.
    ~TracingLinkPort() override;
    TracingLinkPort(const TracingLinkPort&) = delete;
    TracingLinkPort& operator=(const TracingLinkPort&) = delete;

    void purge_input() override;
    void purge_output() override { line_.purge_output(); }
    int bytes_waiting() override { return line_.bytes_waiting(); }
    int read(std::uint8_t* buffer, int n) override;
    int write(const std::uint8_t* buffer, int n) override;
    bool wait_for_input(std::chrono::microseconds timeout) override { return line_.wait_for_input(timeout); }
    Clock::time_point now() override { return line_.now(); }

private:
    void record_received();

    LinkPort& line_;
    LinkTrace& trace_;
    std::string port_;
    std::vector<std::uint8_t> received_; // read since the last frame
    LinkTrace::Clock::time_point received_at_{}; // when its first byte was read
};
