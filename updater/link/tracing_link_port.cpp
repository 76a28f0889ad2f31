/*
 * Bytes that are read collect into one pending "received" record, which goes to the trace when a
 * write or an input purge starts the next frame, or when the wrapper is destroyed. Each write is
 * recorded as "sent" with the count the line actually took. Each purge records how many bytes it
 * threw away as "dropped". The wrapped line's clock times all three.
 */
#include "updater/link/tracing_link_port.h"

#include <exception>

TracingLinkPort::TracingLinkPort(LinkPort& line, LinkTrace& trace, std::string port)
    : line_(line), trace_(trace), port_(std::move(port))
{
    received_.reserve(1024);
}

TracingLinkPort::~TracingLinkPort() { record_received(); }

void TracingLinkPort::record_received()
{
    // An empty buffer records nothing, so frames that got no answer leave no received line between
    // them.
    if (received_.empty())
        return;
    trace_.record(port_, LinkTrace::Direction::received, received_.data(), received_.size(), received_at_);
    received_.clear();
}

void TracingLinkPort::purge_input()
{
    record_received();
    // Stays zero when the count cannot be read, so the purge still runs but no dropped line is
    // recorded.
    int waiting = 0;
    try {
        waiting = line_.bytes_waiting();
    } catch (const std::exception&) {
        // The purge itself tells the link the line failed.
    }
    const auto at = line_.now();
    line_.purge_input();
    if (waiting > 0)
        trace_.record(port_, LinkTrace::Direction::dropped, nullptr, static_cast<std::size_t>(waiting), at);
}

int TracingLinkPort::read(std::uint8_t* buffer, int n)
{
    const int got = line_.read(buffer, n);
    if (got > 0) {
        if (received_.empty())
            received_at_ = line_.now();
        received_.insert(received_.end(), buffer, buffer + got);
    }
    return got;
}

int TracingLinkPort::write(const std::uint8_t* buffer, int n)
{
    record_received();
    const auto at = line_.now();
    const int written = line_.write(buffer, n);
    // What went out; a frame cut short shows as fewer bytes.
    trace_.record(port_, LinkTrace::Direction::sent, buffer, written > 0 ? static_cast<std::size_t>(written) : 0, at);
    return written;
}
