/*
 * Passes one device's sequence calls to the shared report under its device number, recording the
 * stage times first. The transfer timer is polled: while it runs, each process_events call past
 * next_tick_ calls the sequence's T_AutoTimer. set_progress adds bytes and an average rate taken
 * from the session.
 */
#include "updater/cli/console_view.h"

#include "updater/cli/console_report.h"
#include "updater/sequence/auto_update.h"

namespace {
constexpr std::chrono::milliseconds tick{100};
}

void ConsoleView::show_status(const StatusLook& init, const StatusLook& firmware, const StatusLook& project)
{
    const ConsoleReport::Texts texts{init.text, firmware.text, project.text};
    times.update(texts, std::chrono::system_clock::now());
    report_.status(device_, texts);
}

void ConsoleView::set_progress(int percent)
{
    // Average rate: bytes done divided by the seconds since the first start, so 20480 bytes after
    // 10 s gives 2048 B/s. It stays 0 without a session or a running timer.
    std::uint64_t done = 0, total = 0;
    double rate = 0;
    if (sequence && sequence->session()) {
        const DeviceSession::Progress now = sequence->session()->progress();
        done = now.done;
        total = now.total;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - transfer_start_;
        if (running_ && took.count() > 0)
            rate = static_cast<double>(done) / took.count();
    }
    report_.progress(device_, percent, done, total, rate);
}

void ConsoleView::show_retry(const std::string& note) { report_.retry(device_, note); }

void ConsoleView::start_transfer_timer()
{
    // Restarted for each transfer; a start while it runs (the project stage starts it before its
    // file check) keeps the first start.
    if (!running_)
        transfer_start_ = std::chrono::steady_clock::now();
    running_ = true;
    // The first tick is 100 ms after each start call.
    next_tick_ = std::chrono::steady_clock::now() + tick;
}

void ConsoleView::process_events()
{
    if (running_ && std::chrono::steady_clock::now() >= next_tick_) {
        // Advancing by tick keeps a fixed schedule: after a late call, the following calls each
        // fire one tick until it catches up.
        next_tick_ += tick;
        sequence->T_AutoTimer();
    }
}
