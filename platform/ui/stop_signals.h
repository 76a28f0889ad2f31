#pragma once

#include "platform/stop_signals.h"

#include <functional>
#include <memory>

class QObject;

// SIGTERM, SIGINT and SIGHUP taken as a request to close, answered on the event loop of the
// thread that watches them (StopSignalReader, watched by a socket notifier; on Windows, where
// the console's events stand for them, looked at every 50 ms).
class StopSignals {
public:
    // Blocks the three signals in the calling thread and in every thread started from it later:
    // first thing in main, before any thread exists (Qt starts some of its own).
    static void block() { StopSignalReader::block(); }
    // Gives the three signals back their default action in the calling thread.
    static void unblock() { StopSignalReader::unblock(); }

    // Calls on_signal, with the signal's number, on this thread's event loop for each signal
    // that arrives; a signal that arrived between block() and now is delivered too. Raises
    // std::system_error when the descriptor cannot be made.
    explicit StopSignals(std::function<void(int)> on_signal);
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    StopSignalReader reader_;
    std::function<void(int)> on_signal_;
    std::unique_ptr<QObject> watcher_;
};
