#pragma once

#include "updater/link/frames.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

class LinkPort;

// The updater's side of the boot loader's protocol: one frame out, one answer back. It keeps
// no state between frames and never repeats one; the worker decides what a failure means.
// Port errors never escape: a sender that fails leaves its answer missing, a reader that
// fails returns false.
class BootLink {
public:
    // How the link waits between looks at the line; tests count the pauses instead.
    using Pause = std::function<void(std::chrono::milliseconds)>;

    static constexpr std::chrono::milliseconds look_pause{10};
    static constexpr int ack_idle_looks = 1100; // >= 11 s of silence before giving up
    static constexpr int answer_polls = 50; // >= 0.5 s for a data answer
    static constexpr int answer_min_size = 258; // 128 bytes as digit pairs + checksum
    static constexpr int ack_read_size = 259; // the acknowledgement's local buffer
    static constexpr int answer_read_size = 320; // the data answer's local buffer

    explicit BootLink(LinkPort& port, Pause pause = sleep_pause);

    // Why the last frame's answer was not taken, for telling failures apart; the verdicts
    // themselves never depend on it.
    enum class Failure {
        none,
        silence, // nothing arrived within the bound
        garbled, // an answer arrived short, or with a wrong checksum
        refused, // the device answered, but not with an acknowledgement
        port // the line itself failed (a device unplugged, a port gone)
    };
    Failure last_failure() const { return failure_; }
    // The system's error number when the line failed.
    int last_error() const { return error_; }

    // How many looks at a silent line an acknowledgement is waited for (ack_idle_looks unless
    // set); at least one.
    void set_ack_idle_looks(int looks) { ack_idle_limit_ = looks > 0 ? looks : 1; }

    // Purges output, then input, and writes the 15-byte command frame.
    void send_command(std::uint8_t kind, std::uint32_t address, std::uint8_t command, std::uint32_t length);
    // Builds the data frame from the first `length` bytes of buf_rd (never more than one
    // block), purges output, then input, and writes it.
    void send_data(std::uint8_t kind, std::uint32_t address, std::uint8_t command, std::uint32_t length);
    // True when an acknowledgement arrived: the waiting count settled over two looks and the
    // bytes carry "O.K." at positions 3 to 6. Gives up after ack_idle_looks looks at nothing
    // (or the number set).
    bool wait_ok();
    // Waits for a data answer (taken at the first look that finds answer_min_size bytes),
    // decodes it into buf_rd and buf_count, then throws away whatever else is waiting. True
    // when it came complete with a matching checksum.
    bool read_answer();

    std::array<std::uint8_t, max_frame_size> Buff_Ser{};
    std::array<std::uint8_t, 129> buf_rd{};
    std::uint8_t buf_count = 0;

    static void sleep_pause(std::chrono::milliseconds ms);

private:
    void send_frame(std::size_t size);
    int waiting();
    void discard_waiting();

    // Records a failure unless the line's own failure is already known for this frame.
    void failed(Failure why);
    void port_failed(const std::exception& e);

    LinkPort& port_;
    Pause pause_;
    int ack_idle_limit_ = ack_idle_looks;
    Failure failure_ = Failure::none;
    int error_ = 0;
};
