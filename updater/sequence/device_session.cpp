#include "updater/sequence/device_session.h"

#include "updater/link/boot_link.h"
#include "updater/transfer/tarm_ser.h"

#include <utility>

namespace {

constexpr std::chrono::milliseconds step{10};
// The marker reader gives up half a second after its frame; this leaves it room to do so, and
// for the frame itself to wait first for a late answer to an earlier read to pass (at most
// late_answer_bound). In time, not in steps: a test that shortens the steps must not shorten
// the device's time, nor may a busy machine's late steps.
constexpr std::chrono::milliseconds marker_wait = std::chrono::milliseconds(1000) + BootLink::late_answer_bound;

} // namespace

DeviceSession::DeviceSession(std::string port, std::chrono::milliseconds answer_timeout, LinkTrace* trace)
    : port_(std::move(port)), answer_timeout_(answer_timeout), trace_(trace)
{
}

DeviceSession::~DeviceSession() = default;

int DeviceSession::block_tries() { return Tarm_SER::max_block_tries; }

bool DeviceSession::open(const Pause& pause, std::chrono::milliseconds connect_pause)
{
    worker_ = std::make_unique<Tarm_SER>();
    worker_->Com_Port = port_;
    worker_->answer_timeout = answer_timeout_;
    worker_->trace = trace_;
    worker_->start();
    if (connect_pause.count() > 0)
        pause(connect_pause);
    // A busy machine (or a caller's shortened pause) may not have given the worker its time
    // yet: the verdict waits for the attempt itself, bounded in time, not in steps.
    const auto deadline = std::chrono::steady_clock::now() + port_open_time;
    while (!worker_->port_tried() && std::chrono::steady_clock::now() < deadline)
        pause(step);
    if (worker_->res_connessione() == 1)
        return true;
    failure_ = {};
    failure_.kind = RunFailure::Kind::port;
    failure_.error = worker_->open_error();
    return false;
}

MarkerCheck DeviceSession::check_marker(const std::function<void()>& wait_step)
{
    // A read that was never asked heard nothing.
    const auto not_asked = [this] {
        failure_ = {};
        failure_.kind = RunFailure::Kind::marker;
        failure_.link = BootLink::Failure::silence;
        return MarkerCheck{};
    };
    if (!worker_ || stopped_)
        return not_asked();
    const auto deadline = std::chrono::steady_clock::now() + marker_wait;
    // An earlier read that outlived its wait is still on the line: its result is not this
    // read's, so this one is asked only once the worker is free.
    while (worker_->read_protection() != 1) {
        if (std::chrono::steady_clock::now() >= deadline)
            return not_asked();
        wait_step();
    }
    // On a real line the answer alone takes 22 ms, and the device and a USB adapter add their
    // own time: wait for the read to end.
    while (worker_->stato.load(std::memory_order_acquire) != Tarm_SER::idle
           && std::chrono::steady_clock::now() < deadline)
        wait_step();
    MarkerCheck check;
    check.ended = worker_->stato.load(std::memory_order_acquire) == Tarm_SER::idle;
    const std::int32_t marker = worker_->Protection.load();
    check.marker = static_cast<std::uint32_t>(marker);
    // A read still running keeps -1 there and fails too; one that failed (silence, a spoilt
    // checksum) leaves whatever was there before, which is no marker of the device's.
    check.answered = check.ended && worker_->ErrorLastCommand() == 0;
    check.round_trip_ms = std::chrono::duration<double, std::milli>(worker_->last_round_trip()).count();
    check.accepted = check.answered && marker_allows_writing(check.marker);
    if (!check.accepted) {
        failure_ = {};
        failure_.kind = RunFailure::Kind::marker;
        // A read that never ended heard nothing in time.
        failure_.link = check.ended ? worker_->last_failure() : BootLink::Failure::silence;
        failure_.error = check.ended ? worker_->failure_error() : 0;
        failure_.marker = check.marker;
    }
    return check;
}

void DeviceSession::look_for_late_answer(const std::function<void()>& wait_step)
{
    if (!worker_ || stopped_ || failure_.kind != RunFailure::Kind::marker
        || failure_.link != BootLink::Failure::silence)
        return;
    // In time, not in steps, as the marker check's own wait.
    const auto deadline = std::chrono::steady_clock::now() + late_answer_look;
    while (bytes_waiting() <= 0 && std::chrono::steady_clock::now() < deadline)
        wait_step();
    failure_.answered_late = bytes_waiting() > 0;
}

bool DeviceSession::low_latency() const { return worker_ && worker_->low_latency(); }

void DeviceSession::discard_input()
{
    if (worker_)
        worker_->purge_line();
}

int DeviceSession::bytes_waiting() const { return worker_ ? worker_->line_bytes_waiting() : 0; }

bool DeviceSession::start_write(std::uint8_t section, std::span<const std::uint8_t> bytes, std::int32_t& Dim)
{
    if (!worker_ || stopped_)
        return false;
    section_ = section;
    reading_ = false;
    return worker_->write_mem_prg(section, bytes, Dim) == 1;
}

bool DeviceSession::start_read(std::uint8_t section, std::int32_t Dim)
{
    if (!worker_ || stopped_)
        return false;
    section_ = section;
    reading_ = true;
    return worker_->read_mem_prg(section, Dim) == 1;
}

DeviceSession::Progress DeviceSession::progress() const
{
    Progress p;
    if (!worker_)
        return p;
    // The state first: a worker back at rest has published its indices. A stopped worker runs
    // nothing, whatever its state says.
    p.running = !stopped_ && worker_->stato.load(std::memory_order_acquire) != Tarm_SER::idle;
    const std::uint32_t start = worker_->indice_memoria_start.load();
    p.done = worker_->indice_memoria.load() - start;
    p.total = worker_->indice_memoria_end.load() - start;
    if (p.running)
        p.retry = worker_->retry();
    return p;
}

bool DeviceSession::transfer_complete()
{
    if (!worker_)
        return false;
    if (worker_->indice_memoria.load() >= worker_->indice_memoria_end.load())
        return true;
    failure_ = {};
    failure_.kind = RunFailure::Kind::transfer;
    failure_.section = section_;
    failure_.reading = reading_;
    failure_.link = worker_->last_failure();
    failure_.error = worker_->failure_error();
    failure_.address = worker_->indice_memoria.load();
    return false;
}

const std::vector<std::uint8_t>& DeviceSession::read_back() const
{
    static const std::vector<std::uint8_t> nothing;
    return worker_ ? worker_->read_back() : nothing;
}

bool DeviceSession::read_section(std::uint8_t section, std::uint32_t length, std::vector<std::uint8_t>& bytes,
                                 const Pause& pause, const std::function<bool()>& stop_asked)
{
    if (!start_read(section, static_cast<std::int32_t>(length))) {
        failure_ = {};
        failure_.kind = RunFailure::Kind::file_refused;
        failure_.section = section;
        return false;
    }
    while (progress().running) {
        if (stop_asked()) {
            stop(); // after the block on the line; nothing is written to the device
            interrupted_ = true;
            return false;
        }
        pause(step);
    }
    if (!transfer_complete())
        return false;
    bytes = read_back();
    return true;
}

void DeviceSession::stop()
{
    if (!worker_)
        return;
    worker_->stop();
    stopped_ = true;
}

void DeviceSession::reset()
{
    // A stopped worker takes nothing more; the state would stay at reset for good.
    if (worker_ && !stopped_)
        worker_->reset_scheda();
}
