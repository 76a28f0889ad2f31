#include "updater/sequence/marker_check.h"

#include "updater/transfer/tarm_ser.h"

#include <chrono>

namespace {
// The marker reader gives up half a second after its frame; this leaves it room to do so. In
// time, not in steps: a test that shortens the steps must not shorten the device's time, nor
// may a busy machine's late steps.
constexpr std::chrono::milliseconds marker_wait{1000};
} // namespace

MarkerCheck read_marker(Tarm_SER& worker, const std::function<void()>& wait_step)
{
    worker.read_protection();
    // On a real line the answer alone takes 22 ms, and the device and a USB adapter add their
    // own time: wait for the read to end.
    const auto deadline = std::chrono::steady_clock::now() + marker_wait;
    while (worker.stato.load(std::memory_order_acquire) != Tarm_SER::idle
           && std::chrono::steady_clock::now() < deadline)
        wait_step();
    MarkerCheck check;
    check.ended = worker.stato.load(std::memory_order_acquire) == Tarm_SER::idle;
    const std::int32_t marker = worker.Protection.load();
    check.marker = static_cast<std::uint32_t>(marker);
    // A read still running keeps -1 there and fails too; one that failed (silence, a spoilt
    // checksum) leaves whatever was there before, which is no marker of the device's.
    check.answered = check.ended && worker.ErrorLastCommand() == 0;
    check.accepted = check.answered && marker_allows_writing(check.marker);
    return check;
}
