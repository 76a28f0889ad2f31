#pragma once

#include "boot_device.h"

#include <chrono>
#include <deque>
#include <string>

// The simulator's end of a pseudo-terminal. Clients open the other end (device_path()) like a
// serial port, and may close and reopen it as often as they like: the server keeps that end
// open itself, so the line never hangs up.
class PtyServer {
public:
    struct Pacing {
        int latency_ms = 0; // before each answer
        int baud = 0;       // 0: as fast as the line takes it
    };

    // Creates the terminal in raw mode. Raises std::system_error.
    PtyServer();
    ~PtyServer();
    PtyServer(const PtyServer&) = delete;
    PtyServer& operator=(const PtyServer&) = delete;

    const std::string& device_path() const { return path_; }

    // Serves the device until stop_fd becomes readable (a signalfd). Logs each frame to
    // standard error when verbose.
    void serve(BootDevice& device, Pacing pacing, bool verbose, int stop_fd);

private:
    using Clock = std::chrono::steady_clock;
    struct Chunk {
        Clock::time_point due;
        std::string bytes;
    };

    void take_input(BootDevice& device, Pacing pacing, bool verbose);
    // Writes what is due; returns when the next write is due, or time_point::max().
    Clock::time_point send_due(Pacing pacing);

    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    std::deque<Chunk> output_;
    // Pacing of the chunk at the front: when its first byte went and how many followed.
    Clock::time_point paced_from_ {};
    std::size_t paced_sent_ = 0;
    bool front_started_ = false;
};
