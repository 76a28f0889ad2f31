#include "updater/sequence/marker_check.h"

#include "updater/transfer/tarm_ser.h"

namespace {
// The marker reader gives up after 50 looks of 10 ms; this leaves it room to do so. Counted in
// steps, so it stays bounded when a test shortens them.
constexpr int marker_wait_steps = 100;
} // namespace

MarkerCheck check_marker(Tarm_SER& worker, const std::function<void()>& wait_step)
{
    worker.read_protection();
    // On a real line the answer alone takes 22 ms, and the device and a USB adapter add their
    // own time: wait for the read to end.
    for (int step = 0; worker.stato.load(std::memory_order_acquire) != Tarm_SER::idle && step < marker_wait_steps;
         ++step)
        wait_step();
    MarkerCheck check;
    check.ended = worker.stato.load(std::memory_order_acquire) == Tarm_SER::idle;
    const std::int32_t marker = worker.Protection.load();
    check.marker = static_cast<std::uint32_t>(marker);
    // A read still running keeps -1 there and fails too.
    check.accepted = check.ended && worker.ErrorLastCommand() == 0 && marker_allows_writing(check.marker);
    return check;
}
