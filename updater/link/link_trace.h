#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

// A run's record of what crossed each line, for a support case: one plain line for every
// frame sent and every answer received, shared by every device's worker. A line is
//
//   MILLISECONDS PORT DIRECTION COUNT TEXT
//
// MILLISECONDS since the trace began, with three decimals; PORT as the device was named (a
// space or a byte that is not printable as \xNN); DIRECTION "sent", "received" (all that was
// read between two frames, timed at its first byte) or "dropped" (bytes a frame threw away
// unread, no TEXT); COUNT bytes; TEXT the bytes, printable ones as they are, a backslash
// as \\, a carriage return as \r, every other byte as \xNN.
class LinkTrace {
public:
    using Clock = std::chrono::steady_clock;
    // Takes the trace's text in pieces, in order; may raise.
    using Output = std::function<void(std::string_view)>;

    enum class Direction { sent, received, dropped };

    explicit LinkTrace(Output output, Clock::time_point start = Clock::now());
    LinkTrace(const LinkTrace&) = delete;
    LinkTrace& operator=(const LinkTrace&) = delete;

    // One line, whole: lines from several threads never mix.
    void record(std::string_view port, Direction direction, const std::uint8_t* bytes, std::size_t count,
                Clock::time_point at);
    // Hands what is held to the output.
    void flush();
    // Why the output failed, once it has; the trace then keeps nothing more.
    std::optional<std::string> failure() const;

    // The line record() makes, without its newline.
    static std::string line(std::string_view port, Direction direction, const std::uint8_t* bytes, std::size_t count,
                            std::chrono::microseconds since_start);

private:
    void hand_over(); // under lock_

    Output output_;
    Clock::time_point start_;
    mutable std::mutex lock_;
    std::string held_;
    std::optional<std::string> failure_;
};
