#pragma once

#include "updater/link/frames.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>

class LinkPort;

// The updater's side of the boot loader's protocol: one frame out, one answer back. It never
// repeats a frame, and keeps nothing between frames but whether an answer was given up at
// its bound (the next frame lets it pass first); the worker decides what a failure means.
// Port errors never escape: a sender that fails leaves its answer missing, a reader that
// fails returns false.
//
// The readers wait on the line itself, not on a clock: they take the bytes as they arrive and
// judge them by when they arrived. Every wait is bounded in time from its frame, whatever
// arrives.
class BootLink {
public:
    // Between two tries of a block, the worker lets the line rest this long.
    static constexpr std::chrono::milliseconds look_pause{10};
    // An acknowledgement is taken once nothing more has arrived for this long after its last
    // byte, so the device always has this much quiet before the next frame reaches it.
    static constexpr std::chrono::milliseconds ack_quiet{10};
    // An acknowledgement is given up when nothing at all arrives within this bound.
    static constexpr std::chrono::milliseconds ack_silence{11000};
    // Once its first byte has arrived, an acknowledgement must settle within this; a device
    // that keeps trickling bytes never holds the wait longer.
    static constexpr std::chrono::milliseconds ack_settle{500};
    // A data answer must be complete within this bound from its frame.
    static constexpr std::chrono::milliseconds answer_bound{500};
    // After an answer given up at its bound, the next frame leaves only once the line has
    // been quiet this long (what arrives meanwhile is the late answer, and is dropped), or
    // once late_answer_bound has passed, however much the line talks.
    static constexpr std::chrono::milliseconds late_answer_quiet = answer_bound;
    static constexpr std::chrono::milliseconds late_answer_bound{2000};
    static constexpr int answer_min_size = 2 * block_size + 2; // a block as digit pairs + checksum
    static constexpr int ack_read_size = 259; // the acknowledgement's local buffer
    static constexpr int answer_read_size = 320; // the data answer's local buffer

    // The boot loader's line speed, bits per second.
    static constexpr int bit_rate = 115200;

    explicit BootLink(LinkPort& port);

    // Why the last frame's answer was not taken, for telling failures apart; the verdicts
    // themselves never depend on it.
    enum class Failure {
        none,
        silence, // nothing arrived within the bound
        garbled, // an answer arrived short, never settled, or with a wrong checksum
        refused, // the device answered, but not with an acknowledgement
        port // the line itself failed (a device unplugged, a port gone)
    };
    Failure last_failure() const { return failure_; }
    // The system's error number when the line failed.
    int last_error() const { return error_; }

    // How long an acknowledgement is waited for when nothing arrives (ack_silence unless set);
    // at least one quiet period.
    void set_ack_silence(std::chrono::milliseconds bound) { ack_silence_ = std::max(bound, ack_quiet); }

    // Purges output, then input, and writes the 15-byte command frame.
    void send_command(std::uint8_t kind, std::uint32_t address, std::uint8_t command, std::uint32_t length);
    // Builds the data frame from the first `length` bytes of buf_rd (never more than one
    // block), purges output, then input, and writes it.
    void send_data(std::uint8_t kind, std::uint32_t address, std::uint8_t command, std::uint32_t length);
    // True when an acknowledgement arrived: nothing more came for ack_quiet after its last
    // byte, and the bytes carry "O.K." at positions 3 to 6. Gives up when nothing arrives
    // within ack_silence (or the bound set), or what arrives does not settle within
    // ack_settle of its first byte; a wait given up so lets the line fall quiet before the next
    // frame, as read_answer does.
    bool wait_ok();
    // Waits for a data answer, taken the moment answer_min_size bytes have arrived, decodes it
    // into buf_rd and buf_count, then throws away whatever else is waiting. True when it came
    // complete, within answer_bound of the call, with a matching checksum. An answer given up
    // at the bound may still come: the next frame waits for the line to fall quiet first
    // (late_answer_quiet), so that it is never taken for that frame's answer.
    bool read_answer();

    std::array<std::uint8_t, max_frame_size> Buff_Ser{};
    std::array<std::uint8_t, 129> buf_rd{};
    std::uint8_t buf_count = 0;

    static void sleep_pause(std::chrono::milliseconds ms);

private:
    void send_frame(std::size_t size);
    // Reads what is waiting into buffer after held bytes, up to its room (what is beyond it is
    // read and thrown away); returns how many bytes arrived, 0 for none. woke: the line said
    // it had input, so a read is tried even when nothing is counted.
    std::size_t take_waiting(std::uint8_t* buffer, std::size_t room, std::size_t& held, bool woke);
    void discard_waiting();
    // Drops what arrives until nothing has for late_answer_quiet, at most late_answer_bound.
    void let_line_fall_quiet();

    // Records a failure unless the line's own failure is already known for this frame.
    void failed(Failure why);
    void port_failed(const std::exception& e);

    LinkPort& port_;
    std::chrono::milliseconds ack_silence_ = ack_silence;
    Failure failure_ = Failure::none;
    int error_ = 0;
    // The last answer was given up at its bound: it may still be on its way.
    bool answer_owed_ = false;
};
