#pragma once

#include "updater/link/boot_link.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

// The block a transfer is trying again after it failed, as the worker publishes it while the
// transfer runs.
struct BlockRetry {
    std::uint32_t address = 0;
    int try_number = 0; // the try on the line now, from 2; 0 while no block is being tried again
    int tries = 0; // how many a block gets
    BootLink::Failure why = BootLink::Failure::none; // what the last try got
    std::chrono::system_clock::time_point since{}; // when the block's first try failed
    bool operator==(const BlockRetry&) const = default;
};

class LinkTrace;
class SerialLinkPort;
class SerialPort;
class TracingLinkPort;

// The updater's worker: owns the serial port and moves a section of device memory to and from
// bytes in memory, in 128-byte blocks, one link frame and answer each. The thread that runs the
// sequence (the updater window's, or a brevolt-update device's) starts an operation with one of
// the public calls, which only records it, and then polls the public fields.
//
// The threads share the fields below without locks. A start operation writes its parameters
// (and the bytes to write) first and `stato` last (release); the worker reads `stato` first
// (acquire) and publishes an operation's results (the bytes read among them) before it sets
// `stato` back to 0. Only that starting thread moves `stato` away from 0, and it touches the
// bytes only while the worker is idle.
class Tarm_SER {
public:
    // States of `stato`.
    static constexpr std::int32_t idle = 0;
    static constexpr std::int32_t reading = 5;
    static constexpr std::int32_t writing = 6;
    static constexpr std::int32_t resetting = 7;
    static constexpr std::int32_t reading_marker = 10;

    // A block is tried at most this many times in a row; then the transfer ends short.
    static constexpr int max_block_tries = 5;

    Tarm_SER();
    // Stops the worker if it still runs.
    ~Tarm_SER();
    Tarm_SER(const Tarm_SER&) = delete;
    Tarm_SER& operator=(const Tarm_SER&) = delete;

    // Runs the worker on its own thread (Com_Port must be set before); once only.
    void start();
    // Asks the worker to end after its current turn and waits for it. Afterwards every start
    // operation answers busy. For tests and process exit; the updater itself never stops it.
    void stop();

    // Start operations: 1 accepted, -1 busy (nothing changed), -2 the transfer cannot start (an
    // unknown section, nothing to write, more than the section holds, a read longer than the
    // section); nothing is sent then and `stato` stays 0.
    // Reads Dim bytes of the section (0 or less: all of it) in whole blocks; read_back() holds
    // them once the worker is idle again.
    int read_mem_prg(std::uint8_t section, std::int32_t Dim);
    // Writes the bytes (copied first) into the section, the last block padded with zeros, and
    // sets Dim to their length.
    int write_mem_prg(std::uint8_t section, std::span<const std::uint8_t> bytes, std::int32_t& Dim);
    int read_protection();
    void reset_scheda();

    // What the last read brought, in whole blocks, as far as it got; only while idle.
    const std::vector<std::uint8_t>& read_back() const { return in_; }
    // How long the last marker read took, from its frame sent to its answer taken (or given
    // up), timed on the worker's thread.
    std::chrono::microseconds last_round_trip() const { return std::chrono::microseconds(round_trip_us_.load()); }

    // The line itself, once the port is open and while the worker is idle: whether the driver
    // granted low latency, dropping what arrived unasked, and how many bytes wait unread.
    bool low_latency() const;
    void purge_line();
    int line_bytes_waiting() const;

    std::int32_t res_connessione() const { return res_connessione_.load(); }
    // Whether the worker's attempt to open its port has ended, either way.
    bool port_tried() const { return port_tried_.load(); }
    // The system's error number when the port did not open (0 while it has not failed).
    int open_error() const { return open_error_.load(); }

    // Why the last operation that ended short (a transfer, or a marker read that got no
    // answer) failed at its last try, in the link's terms; none after one that succeeded.
    // Published with `stato`.
    using Failure = BootLink::Failure;
    Failure last_failure() const { return static_cast<Failure>(failure_.load()); }
    int failure_error() const { return failure_error_.load(); }
    // Why the link's last frame failed, in these terms; a frame without a failure counts as
    // silence (it is asked only when an answer was not taken).
    static Failure failure_of(const BootLink& link);

    // The block a transfer is trying again, while it does (try_number 0 while none is). Safe
    // from any thread while the worker runs.
    BlockRetry retry() const;

    // The boot loader's line speed, bits per second.
    static constexpr int bit_rate = BootLink::bit_rate;
    // Gives port the worker's line settings: 115200 bit/s, 8 data bits, no parity, 1 stop bit,
    // no flow control, the device name. The worker then opens it and sets DTR.
    static void set_line(SerialPort& port, const std::string& device);

    // How long an acknowledgement is waited for with nothing arriving, per try; zero keeps the
    // link's own bound. Set before start().
    std::chrono::milliseconds answer_timeout{0};
    // Where the frames and answers on the line are recorded, when they are; it must outlive the
    // worker. Set before start().
    LinkTrace* trace = nullptr;
    std::uint8_t ErrorLastCommand() const { return fErrorLastCommand.load(); }

    std::string Com_Port; // set before start()

    std::atomic<std::int32_t> stato{idle};
    std::atomic<std::int32_t> nciclo{0};
    std::atomic<std::int32_t> Protection{0};
    std::atomic<std::uint32_t> indice_memoria{0};
    std::atomic<std::uint32_t> indice_memoria_start{0};
    std::atomic<std::uint32_t> indice_memoria_end{0};
    std::atomic<std::int32_t> tipo_memoria{0};
    std::atomic<std::int32_t> Prev_Write_Error{0};

private:
    // Never a state an operation sets: marks a worker that was stopped.
    static constexpr std::int32_t stopped = -100;

    void Execute();
    void init_SER();
    void turn_read();
    void turn_write();
    void turn_marker();
    // A failed block: flags the operation, and ends it after the last allowed try.
    void block_failed();
    // The current block went through: the next one starts with all its tries.
    void block_done();
    // Records why the link's last frame failed.
    void link_failed();
    void record_failure(Failure why, int error);
    // Returns to idle.
    void finish_transfer();
    // Records the accepted operation: clears the block count, then writes `stato` last.
    void begin(std::int32_t state);
    bool set_range(std::uint8_t section, std::uint32_t length);

    std::atomic<std::int32_t> res_connessione_{0};
    std::atomic<std::uint8_t> fErrorLastCommand{0};
    std::atomic<int> open_error_{0};
    std::atomic<bool> port_tried_{false};
    std::atomic<int> failure_{0};
    std::atomic<int> failure_error_{0};
    std::atomic<std::int64_t> round_trip_us_{0};
    // retry(): the block's address shifted up 8 bits and its failed tries in the low 8, written
    // after the time of its first failure (milliseconds of the system clock), so that a reader
    // that sees a failed try sees when the block's failures began.
    std::atomic<std::uint32_t> retry_{0};
    std::atomic<std::int64_t> retry_since_ms_{0};

    std::unique_ptr<SerialPort> Comm1;
    std::unique_ptr<SerialLinkPort> line_;
    std::unique_ptr<TracingLinkPort> traced_line_; // with a trace: line_, recorded
    std::unique_ptr<BootLink> link_;

    // Handed from the starting thread to the worker through `stato`, and back: the bytes to
    // write, and those read.
    std::vector<std::uint8_t> out_;
    std::vector<std::uint8_t> in_;
    // Worker only: failed tries of the current block.
    int block_tries_ = 0;

    // Moves `stato` away from idle and wakes the worker: under wake_lock_, so that a worker about
    // to sleep either sees the new state or is woken by it. (std::atomic::wait is not used: where
    // the system has no futex, as on Windows, GCC 12's library can lose its wake-ups, and an
    // operation then never ends.)
    void wake_worker(std::int32_t state);
    // Worker only: sleeps while idle, until wake_worker() or stop().
    void sleep_while_idle();

    std::atomic<bool> terminated_{false};
    std::mutex wake_lock_;
    std::condition_variable wake_;
    std::thread worker_;
};
