#pragma once

#include <functional>
#include <memory>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP taken as a request to close, answered on the event loop of the
// thread that watches them rather than by ending the process where it stands. The signals are
// blocked and read from a signalfd: no handler runs at an arbitrary point, and no thread's
// system call is cut short by them.
class StopSignals {
public:
    // Blocks the three signals in the calling thread and in every thread started from it later.
    // Call it first thing in main, before any thread exists (Qt starts some of its own), so that
    // no thread is left where a signal would still take its default action. Programs started
    // from the process inherit the block: unblock the signals for them.
    static void block();
    // Gives the three signals back their default action in the calling thread.
    static void unblock();

    // Calls on_signal, with the signal's number, on this thread's event loop for each signal
    // that arrives; a signal that arrived between block() and now is delivered too. Raises
    // std::system_error when the descriptor cannot be made.
    explicit StopSignals(std::function<void(int)> on_signal);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    void read_signals();

    int fd_ = -1;
    std::function<void(int)> on_signal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
