#pragma once

#include "updater/sequence/block_retry.h"
#include "updater/sequence/marker_check.h"
#include "updater/sequence/run_failure.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

class LinkTrace;
class Tarm_SER;

// One converter in boot mode on one serial port, as every front end uses it: the window's
// update, brevolt-update's flash, verify and read-config, and the naming of a configuration
// that read back different. It opens the port, checks the device marker, writes a section
// from bytes, reads one into bytes and resets the device; the worker that speaks the boot
// loader's link on its own thread is its own, and nothing else reaches it.
//
// A session is driven from one thread. A transfer is started, then waited for: by the caller,
// looking at progress() between its own steps (the window's 100 ms timer), or by read_section,
// which waits itself.
class DeviceSession {
public:
    // What the caller does while it waits: lets time pass (and, in a window, events run).
    using Pause = std::function<void(std::chrono::milliseconds)>;

    // answer_timeout: how long a silent device is waited for, per try, before a block counts as
    // failed; zero keeps the link's own bound. trace: where the line's frames and answers are
    // recorded, when they are; it outlives the session.
    explicit DeviceSession(std::string port, std::chrono::milliseconds answer_timeout = {}, LinkTrace* trace = nullptr);
    ~DeviceSession();
    DeviceSession(const DeviceSession&) = delete;
    DeviceSession& operator=(const DeviceSession&) = delete;

    const std::string& port() const { return port_; }

    // How often a block is tried in a row before a transfer ends short.
    static int block_tries();

    // The time a started worker is given to open its port: the update sequence pauses this long
    // after starting it, and the doctor before its first read, so that a device that needs
    // the time gets it there too.
    static constexpr std::chrono::milliseconds port_open_time{1200};
    // Starts the worker, which opens the port as its first act, and pauses `connect_pause`
    // (port_open_time in the update sequence; zero for none); then, as a busy machine may not
    // have given the worker that time yet, it waits for the attempt itself, up to
    // port_open_time in real time. True when the port is open; failure() says why not.
    bool open(const Pause& pause, std::chrono::milliseconds connect_pause);
    // Whether open() was called: the worker exists.
    bool opened() const { return worker_ != nullptr; }

    // Reads the device marker and judges it (see MarkerCheck); wait_step lets about 10 ms pass.
    // On a refusal failure() says why.
    MarkerCheck check_marker(const std::function<void()>& wait_step);
    // After a marker check that nothing answered in time: looks a while longer for the answer
    // (wait_step lets about 10 ms pass, at most late_answer_look in all). When it comes, the
    // failure says the device answered late (answered_late), which is not a device that says
    // nothing: it is powered and in boot mode, and something on the way holds its answers back.
    static constexpr std::chrono::milliseconds late_answer_look{1500};
    void look_for_late_answer(const std::function<void()>& wait_step);

    // The line, once open and while no operation runs (the doctor's checks): whether the driver
    // granted low latency, dropping what arrived unasked, and how many bytes wait unread.
    bool low_latency() const;
    void discard_input();
    int bytes_waiting() const;

    // Transfers. A start is refused (false, nothing sent) for an unknown section, nothing to
    // write, more than the section holds, or a read longer than the section. Dim: the length,
    // set by a write to the bytes' length; a read of 0 takes the whole section.
    bool start_write(std::uint8_t section, std::span<const std::uint8_t> bytes, std::int32_t& Dim);
    bool start_read(std::uint8_t section, std::int32_t Dim);

    // How far the transfer that runs (or ran last) has come.
    struct Progress {
        std::uint32_t done = 0; // bytes
        std::uint32_t total = 0;
        bool running = false;
        BlockRetry retry; // while it runs: the block it is trying again, if any
    };
    Progress progress() const;
    // Whether the transfer that ended covered its whole range; if not, failure() says why.
    bool transfer_complete();
    // What the last read brought, in whole blocks; only while no transfer runs.
    const std::vector<std::uint8_t>& read_back() const;

    // Reads the first `length` bytes of the section into bytes, waiting with `pause` and asking
    // stop_asked between steps (a stop ends the read after the block on the line: false, and
    // interrupted() says so). False when the device did not give them all (failure() says why).
    bool read_section(std::uint8_t section, std::uint32_t length, std::vector<std::uint8_t>& bytes, const Pause& pause,
                      const std::function<bool()>& stop_asked);
    bool interrupted() const { return interrupted_; }

    // Ends a running transfer after the block on the line; the worker takes nothing more, and
    // every later start is refused. Operations of a session never opened are refused too.
    void stop();
    // Tells the device to leave boot mode.
    void reset();

    // Why the last operation that failed did: the port, the marker, or a transfer (with the
    // section, the direction and the address it reached). Kind none while nothing failed.
    const RunFailure& failure() const { return failure_; }

private:
    std::string port_;
    std::chrono::milliseconds answer_timeout_;
    LinkTrace* trace_ = nullptr;
    std::unique_ptr<Tarm_SER> worker_;
    RunFailure failure_;
    std::uint8_t section_ = 0;
    bool reading_ = false;
    bool interrupted_ = false;
    bool stopped_ = false; // stop() ended the worker: nothing runs and nothing more is taken
};
