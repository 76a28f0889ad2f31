#pragma once

#include "tools/kx73914-sim/boot_device.h"

#include <chrono>
#include <cstddef>
#include <deque>
#include <string>

// The simulator's end of a pseudo-terminal. Clients open the other end (device_path()) like a
// serial port, and may close and reopen it as often as they like: the server keeps that end
// open itself, so the line never hangs up.
class PtyServer {
public:
    using Clock = std::chrono::steady_clock;

    // How the line behaves. A pseudo-terminal carries bytes at once; a real line does not, and
    // an updater that only works on an instant line fails in the field.
    struct Pacing {
        int latency_ms = 0; // the device's own time before each answer
        int baud = 0; // 0: as fast as the line takes it; else 10 bits a byte, both ways
        int usb_latency_ms = 0; // 0: bytes reach the host as they arrive; else in bursts at most
            // this often, as a USB serial adapter's latency timer delivers them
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
    // An answer on its way out: byte k has crossed the wire at start + (k + 1) byte times.
    struct Chunk {
        Clock::time_point start;
        std::string bytes;
        std::size_t sent = 0;
    };

    // Reads what the client wrote; each byte arrives one byte time after the one before it.
    void take_input(Pacing pacing);
    // Hands the device every byte that has crossed the wire by now; queues its answers.
    void deliver_input(BootDevice& device, Pacing pacing, bool verbose);
    // Writes what is due; returns when the next write is due, or time_point::max().
    Clock::time_point send_due(Pacing pacing);
    // When a byte that has crossed the wire at `at` reaches the client.
    Clock::time_point delivery_time(Clock::time_point at, Pacing pacing) const;

    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    Clock::duration byte_time_{};
    Clock::time_point origin_ = Clock::now(); // the adapter's latency timer counts from here
    // Bytes from the client not yet across the wire, with the moment each one is.
    std::deque<std::pair<Clock::time_point, char>> input_;
    Clock::time_point input_free_{};
    std::deque<Chunk> output_;
    Clock::time_point output_free_{};
};
