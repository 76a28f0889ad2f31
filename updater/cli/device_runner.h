#pragma once

#include "updater/sequence/auto_update.h"

#include <functional>
#include <string>
#include <vector>

// One device's work on its port, for run_devices.
class DeviceJob {
public:
    virtual ~DeviceJob() = default;
    // The whole work, on the device's own thread.
    virtual void run() = 0;
    // Asked from the runner's thread while run() goes on: after_stage at the first stop request
    // (finish the stage in progress, start no other), after_block from the second.
    virtual void stop(AutoUpdate::Stop how) = 0;
};

// What the runner meets while the devices work; each may be left empty.
struct DeviceRunnerView {
    // How many stop requests (Ctrl-C, SIGTERM) arrived since the last call.
    std::function<int()> stop_requests;
    // Called five times a second while a device works: the live lines are drawn again.
    std::function<void()> redraw;
    // What the stop requests do, said once at the first and once at the second.
    std::function<void(const std::string& text)> notice;
    // What the first request does, as notice says it.
    std::string first_stop_notice
        = "stopping: each device finishes the stage it is in (Ctrl-C again stops after the block on the line)";
    // Called on the runner's thread once for each job, with its index, as soon as the runner
    // sees that it ended (within 50 ms), in the order the jobs ended: its result is told then,
    // not once the last device is done.
    std::function<void(std::size_t job)> ended;
};

// Runs every job at once, each on a thread of its own, so that a device that fails or hangs
// does not hold back the others; passes the stop requests on to all of them. Returns when every
// job has ended and its thread is joined.
void run_devices(const std::vector<DeviceJob*>& jobs, const DeviceRunnerView& view);
