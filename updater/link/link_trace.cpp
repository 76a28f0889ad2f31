#include "updater/link/link_trace.h"

#include <cstdio>
#include <exception>

namespace {

// The trace is handed to its output in pieces of about this size: a write per piece, not per
// frame, so the workers hardly wait on the disk.
constexpr std::size_t piece_size = 64 * 1024;

void put_escaped(std::string& out, std::uint8_t byte, bool space_too)
{
    if (byte == '\\') {
        out += "\\\\";
    } else if (byte == '\r') {
        out += "\\r";
    } else if (byte < 0x20 || byte >= 0x7F || (space_too && byte == ' ')) {
        char hex[5];
        std::snprintf(hex, sizeof hex, "\\x%02X", byte);
        out += hex;
    } else {
        out += static_cast<char>(byte);
    }
}

const char* word_of(LinkTrace::Direction direction)
{
    switch (direction) {
    case LinkTrace::Direction::sent: return "sent";
    case LinkTrace::Direction::received: return "received";
    case LinkTrace::Direction::dropped: return "dropped";
    }
    return "?";
}

} // namespace

LinkTrace::LinkTrace(Output output, Clock::time_point start) : output_(std::move(output)), start_(start) {}

std::string LinkTrace::line(std::string_view port, Direction direction, const std::uint8_t* bytes, std::size_t count,
                            std::chrono::microseconds since_start)
{
    std::string out;
    out.reserve(40 + port.size() + 4 * count);
    const long long us = since_start.count() < 0 ? 0 : since_start.count();
    char time[32];
    std::snprintf(time, sizeof time, "%lld.%03lld ", us / 1000, us % 1000);
    out += time;
    for (const char c : port)
        put_escaped(out, static_cast<std::uint8_t>(c), true);
    out += ' ';
    out += word_of(direction);
    out += ' ';
    out += std::to_string(count);
    if (bytes && count > 0) {
        out += ' ';
        for (std::size_t i = 0; i < count; ++i)
            put_escaped(out, bytes[i], false);
    }
    return out;
}

void LinkTrace::record(std::string_view port, Direction direction, const std::uint8_t* bytes, std::size_t count,
                       Clock::time_point at)
{
    // Made before the lock is taken: the other workers wait only for the append.
    std::string text
        = line(port, direction, bytes, count, std::chrono::duration_cast<std::chrono::microseconds>(at - start_));
    text += '\n';
    const std::lock_guard<std::mutex> hold(lock_);
    if (failure_)
        return;
    held_ += text;
    if (held_.size() >= piece_size)
        hand_over();
}

void LinkTrace::flush()
{
    const std::lock_guard<std::mutex> hold(lock_);
    if (!failure_ && !held_.empty())
        hand_over();
}

std::optional<std::string> LinkTrace::failure() const
{
    const std::lock_guard<std::mutex> hold(lock_);
    return failure_;
}

void LinkTrace::hand_over()
{
    try {
        output_(held_);
    } catch (const std::exception& e) {
        // A trace that cannot be written never stops a transfer; the run says so at its end.
        failure_ = e.what();
    }
    held_.clear();
}
