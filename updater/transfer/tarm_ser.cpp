/*
 * Runs a worker thread that carries out one memory operation at a time over the serial boot link,
 * while other threads poll its fields. A start call (read_mem_prg, write_mem_prg, read_protection,
 * reset_scheda) first checks that `stato` is idle and sets the range and buffers, then moves
 * `stato` through wake_worker. Execute dispatches one turn per pass on `stato`. A transfer turn
 * moves one block_size block and advances indice_memoria, or counts a failed try. This repeats
 * until the range end or max_block_tries returns the worker to idle. Failures are published in
 * failure_ and retry_.
 */
#include "updater/transfer/tarm_ser.h"

#include "platform/serial/serial_port.h"
#include "updater/link/serial_link_port.h"
#include "updater/link/tracing_link_port.h"
#include "updater/transfer/memory_map.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <system_error>

Tarm_SER::Tarm_SER() = default;

Tarm_SER::~Tarm_SER() { stop(); }

void Tarm_SER::start()
{
    // Only one thread is ever created: a second call while it runs is ignored, and after stop()
    // terminated_ stays set, so the worker is not restarted.
    if (!worker_.joinable() && !terminated_.load())
        worker_ = std::thread([this] { Execute(); });
}

void Tarm_SER::stop()
{
    // Wakes an idle worker; a busy one sees terminated_ at its next turn.
    {
        // Set under wake_lock_ so that a worker checking its wait predicate either sees it or
        // receives the notification that follows.
        const std::lock_guard<std::mutex> hold(wake_lock_);
        terminated_.store(true);
    }
    // `stopped` matches no case in Execute but is not idle, so start operations answer busy from
    // now on.
    wake_worker(stopped);
    if (worker_.joinable())
        worker_.join();
    // Stored again after the join because a last turn (finish_transfer, turn_marker) may have put
    // idle back.
    stato.store(stopped);
}

void Tarm_SER::Execute()
{
    // The port is opened on the worker's thread; port_tried_ tells the other threads when that has
    // ended.
    init_SER();
    nciclo.store(0);
    while (!terminated_.load()) {
        // Acquire pairs with the release in wake_worker, so the range and bytes written before
        // `stato` are visible to the turn.
        switch (stato.load(std::memory_order_acquire)) {
        case reading: turn_read(); break;
        case writing: turn_write(); break;
        // Nothing is sent: the worker just returns to idle.
        case resetting: stato.store(idle); break;
        case reading_marker: turn_marker(); break;
        case idle: sleep_while_idle(); break; // until an operation is recorded (or stop())
        default: break;
        }
        std::this_thread::yield();
    }
}

void Tarm_SER::wake_worker(std::int32_t state)
{
    {
        const std::lock_guard<std::mutex> hold(wake_lock_);
        stato.store(state, std::memory_order_release);
    }
    wake_.notify_all();
}

void Tarm_SER::sleep_while_idle()
{
    std::unique_lock<std::mutex> hold(wake_lock_);
    wake_.wait(hold, [this] { return terminated_.load() || stato.load(std::memory_order_acquire) != idle; });
}

void Tarm_SER::set_line(SerialPort& port, const std::string& device)
{
    port.set_bit_rate(bit_rate);
    port.set_data_bits(8);
    port.set_device_name(device);
    port.set_flow_control(SerialPort::FlowControl::None);
    port.set_parity(SerialPort::Parity::None);
    port.set_stop_bits(1);
}

void Tarm_SER::init_SER()
{
    Comm1 = std::make_unique<SerialPort>();
    line_ = std::make_unique<SerialLinkPort>(*Comm1);
    if (trace)
        traced_line_ = std::make_unique<TracingLinkPort>(*line_, *trace, Com_Port);
    // With a trace, the link talks through the tracing port, which wraps line_.
    link_ = std::make_unique<BootLink>(traced_line_ ? static_cast<LinkPort&>(*traced_line_) : *line_);
    try {
        set_line(*Comm1, Com_Port);
        Comm1->open();
        res_connessione_.store(1);
        Comm1->set_dtr(true);
    } catch (const std::exception& e) {
        // The worker goes on: every command on a port that is not open fails.
        const auto* system = dynamic_cast<const std::system_error*>(&e);
        // Takes the error number from a std::system_error; any other exception is reported as EIO.
        open_error_.store(system ? system->code().value() : EIO);
        res_connessione_.store(0);
    }
    if (answer_timeout.count() > 0)
        link_->set_ack_silence(answer_timeout);
    // Set last, after res_connessione_ and open_error_, so a thread that sees it true reads their
    // final values.
    port_tried_.store(true);
}

void Tarm_SER::turn_read()
{
    const std::uint32_t index = indice_memoria.load();
    // The range is walked in whole blocks, so the last one can pass the requested length. Example:
    // 300 bytes with 128-byte blocks reads three blocks, 384 bytes in all.
    if (index >= indice_memoria_end.load()) {
        finish_transfer();
        return;
    }
    link_->send_command(static_cast<std::uint8_t>(tipo_memoria.load()), index, command_read_block, block_size);
    if (!link_->read_answer()) {
        fErrorLastCommand.store(1);
        link_failed();
        // Waits before the block is asked again on the next turn.
        BootLink::sleep_pause(BootLink::look_pause);
        block_failed();
        return;
    }
    in_.insert(in_.end(), link_->buf_rd.begin(), link_->buf_rd.begin() + link_->buf_count);
    block_done();
    nciclo.fetch_add(1);
    // Advanced only on success, so a failed block is requested again at the same address.
    indice_memoria.store(index + block_size);
}

void Tarm_SER::turn_write()
{
    const std::uint32_t index = indice_memoria.load();
    if (index >= indice_memoria_end.load()) {
        finish_transfer();
        return;
    }
    // A block that went unacknowledged is sent again as it was.
    if (Prev_Write_Error.load() != 1) {
        // Example: out_ of 300 bytes, block at offset 256: n = min(128, 44) = 44, and the other 84
        // bytes stay zero.
        std::fill_n(link_->buf_rd.begin(), block_size, std::uint8_t{0});
        const std::size_t at = index - indice_memoria_start.load();
        const std::size_t n = std::min<std::size_t>(block_size, out_.size() - at);
        std::copy_n(out_.begin() + static_cast<std::ptrdiff_t>(at), n, link_->buf_rd.begin());
    }
    // A successful send leaves it 0; a failure sets it to 1, so the next turn skips the refill and
    // resends buf_rd unchanged.
    Prev_Write_Error.store(0);
    link_->send_data(static_cast<std::uint8_t>(tipo_memoria.load()), index, command_write_block, block_size);
    if (!link_->wait_ok()) {
        fErrorLastCommand.store(1);
        link_failed();
        Prev_Write_Error.store(1);
        block_failed();
        return;
    }
    block_done();
    nciclo.fetch_add(1);
    indice_memoria.store(index + block_size);
}

void Tarm_SER::turn_marker()
{
    Protection.store(-1);
    const auto sent = std::chrono::steady_clock::now();
    link_->send_command(static_cast<std::uint8_t>(tipo_memoria.load()), indice_memoria.load(), command_read_block,
                        block_size);
    const bool answered = link_->read_answer();
    // Measured whether or not an answer came, so a timeout shows as the full wait.
    round_trip_us_.store(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - sent).count());
    if (!answered) {
        fErrorLastCommand.store(1);
        link_failed();
    }
    // Most significant byte first; 0 when nothing came, since the reader clears the buffer.
    Protection.store(static_cast<std::int32_t>(marker_word(link_->buf_rd.data())));
    // A marker read gets one try only; it never goes through block_failed.
    stato.store(idle);
}

void Tarm_SER::record_failure(Failure why, int error)
{
    failure_.store(static_cast<int>(why));
    failure_error_.store(error);
}

Tarm_SER::Failure Tarm_SER::failure_of(const BootLink& link)
{
    // A frame without a recorded failure counts as silence: it is asked only when an answer was
    // not taken.
    const Failure why = link.last_failure();
    return why == Failure::none ? Failure::silence : why;
}

void Tarm_SER::link_failed()
{
    const Failure why = failure_of(*link_);
    // An error number is kept only for port failures; other causes record 0.
    record_failure(why, why == Failure::port ? link_->last_error() : 0);
}

void Tarm_SER::block_failed()
{
    // Example: with 5 allowed tries, failures 1 to 4 publish a retry; the fifth ends the transfer
    // short, with fErrorLastCommand already set.
    if (++block_tries_ >= max_block_tries) {
        finish_transfer();
        return;
    }
    // A device that stopped answering takes its whole bound on each try, with the bar still:
    // the window says which block is tried again, and since when.
    if (block_tries_ == 1) {
        // Stored before retry_ (release), so a reader that sees the failed try also sees this
        // time.
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        retry_since_ms_.store(std::chrono::duration_cast<std::chrono::milliseconds>(now).count(),
                              std::memory_order_relaxed);
    }
    // set_range keeps addresses below address_limit, so they fit in 24 bits. Example: block
    // 0x000180 on its 2nd failure packs to 0x018002.
    retry_.store(indice_memoria.load() << 8 | static_cast<std::uint32_t>(block_tries_), std::memory_order_release);
}

void Tarm_SER::block_done()
{
    // retry_ is written only when a retry was published, sparing a store on every good block.
    if (block_tries_ != 0)
        retry_.store(0, std::memory_order_release);
    block_tries_ = 0;
}

void Tarm_SER::finish_transfer()
{
    // Clears the retry before `stato` goes idle, so a poller that sees idle sees no retry.
    block_done();
    stato.store(idle);
}

BlockRetry Tarm_SER::retry() const
{
    BlockRetry r;
    const std::uint32_t packed = retry_.load(std::memory_order_acquire);
    const int failed_tries = static_cast<int>(packed & 0xFF);
    if (failed_tries == 0)
        return r;
    // Counts the try now on the line: after one failure, the 2nd.
    r.try_number = failed_tries + 1;
    r.tries = max_block_tries;
    r.address = packed >> 8;
    r.why = last_failure();
    r.since = std::chrono::system_clock::time_point(
        std::chrono::milliseconds(retry_since_ms_.load(std::memory_order_relaxed)));
    return r;
}

void Tarm_SER::begin(std::int32_t state)
{
    nciclo.store(0);
    record_failure(Failure::none, 0);
    wake_worker(state);
}

bool Tarm_SER::set_range(std::uint8_t section, std::uint32_t length)
{
    if (section >= std::size(program_sections))
        return false;
    const MemorySection& s = program_sections[section];
    // Summed in 64 bits so that start plus length cannot wrap before the limit check.
    const std::uint64_t end = std::uint64_t{s.first} + length;
    if (end > address_limit)
        return false;
    tipo_memoria.store(0);
    indice_memoria_start.store(s.first);
    indice_memoria_end.store(static_cast<std::uint32_t>(end));
    indice_memoria.store(s.first);
    return true;
}

int Tarm_SER::read_mem_prg(std::uint8_t section, std::int32_t Dim)
{
    if (stato.load(std::memory_order_acquire) != idle)
        return -1;
    // Cleared only once the worker is known idle; a busy answer leaves the running operation's
    // flag alone.
    fErrorLastCommand.store(0);
    if (section >= std::size(program_sections))
        return -2;
    const MemorySection& s = program_sections[section];
    // Dim 0 reads the whole section; a negative length is taken the same way. Nothing past
    // the section is read.
    const std::uint32_t length = Dim > 0 ? static_cast<std::uint32_t>(Dim) : section_size(s);
    if (length > section_size(s) || !set_range(section, length))
        return -2;
    in_.clear();
    // One block over the length, since the last block read may run past it.
    in_.reserve(length + block_size);
    begin(reading);
    return 1;
}

int Tarm_SER::write_mem_prg(std::uint8_t section, std::span<const std::uint8_t> bytes, std::int32_t& Dim)
{
    if (stato.load(std::memory_order_acquire) != idle)
        return -1;
    fErrorLastCommand.store(0);
    if (section >= std::size(program_sections))
        return -2;
    // Nothing, or more than the section holds, is never written: the one would leave the
    // section as it was and read back "equal", the other would overwrite what follows it.
    if (bytes.empty() || bytes.size() > section_size(program_sections[section])
        || !set_range(section, static_cast<std::uint32_t>(bytes.size())))
        return -2;
    out_.assign(bytes.begin(), bytes.end());
    Dim = static_cast<std::int32_t>(bytes.size());
    // Drops a resend flag left by an earlier failed write, so the first block is filled from out_.
    Prev_Write_Error.store(0);
    begin(writing);
    return 1;
}

int Tarm_SER::read_protection()
{
    if (stato.load(std::memory_order_acquire) != idle)
        return -1;
    fErrorLastCommand.store(0);
    tipo_memoria.store(0);
    // The end is not set: turn_marker reads one block and does not consult it.
    indice_memoria_start.store(marker_address);
    indice_memoria.store(marker_address);
    Protection.store(-1);
    begin(reading_marker);
    return 1;
}

// port_tried_ is checked first because Comm1 is created on the worker's thread.
bool Tarm_SER::low_latency() const { return port_tried_.load() && Comm1 && Comm1->low_latency(); }

void Tarm_SER::purge_line()
{
    if (port_tried_.load() && Comm1 && Comm1->is_open())
        Comm1->purge_input();
}

int Tarm_SER::line_bytes_waiting() const
{
    return port_tried_.load() && Comm1 && Comm1->is_open() ? Comm1->bytes_waiting() : 0;
}

// Needs no range. The worker returns to idle on its next turn without sending anything.
void Tarm_SER::reset_scheda() { wake_worker(resetting); }
