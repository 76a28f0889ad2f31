#include "platform/stop_signals.h"

#include <csignal>
#include <mutex>

#include <windows.h>

// The console's events are queued as the signals they stand for; a reader takes them.

namespace {

std::mutex queue_lock;
std::vector<int> queued;
std::vector<int> taken_signals; // the signals block() was asked to hold back
HANDLE ended = nullptr; // set when the last reader goes: the program is ending by itself

int signal_for(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT: return SIGINT;
    default: return SIGTERM; // the console closed, the user logging off, the system shutting down
    }
}

BOOL WINAPI on_console_event(DWORD event)
{
    const int signal = signal_for(event);
    {
        const std::lock_guard<std::mutex> hold(queue_lock);
        bool wanted = false;
        for (int s : taken_signals)
            wanted = wanted || s == signal;
        if (!wanted)
            return FALSE; // the default: the process ends
        queued.push_back(signal);
    }
    // Windows ends the process when this returns for a closing console: it waits here, until
    // the program has stopped by itself or Windows's own limit passes.
    if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) {
        if (ended)
            WaitForSingleObject(ended, INFINITE);
    }
    return TRUE;
}

} // namespace

std::vector<int> StopSignalReader::default_signals() { return {SIGTERM, SIGINT}; }

void StopSignalReader::block(const std::vector<int>& which)
{
    const std::lock_guard<std::mutex> hold(queue_lock);
    if (taken_signals.empty()) {
        if (!ended)
            ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        SetConsoleCtrlHandler(on_console_event, TRUE);
    }
    for (int s : which)
        taken_signals.push_back(s);
}

void StopSignalReader::unblock(const std::vector<int>& which)
{
    const std::lock_guard<std::mutex> hold(queue_lock);
    std::erase_if(taken_signals, [&](int s) {
        for (int w : which)
            if (w == s)
                return true;
        return false;
    });
    if (taken_signals.empty())
        SetConsoleCtrlHandler(on_console_event, FALSE);
}

StopSignalReader::StopSignalReader(const std::vector<int>&) {}

StopSignalReader::~StopSignalReader()
{
    if (ended)
        SetEvent(ended);
}

std::vector<int> StopSignalReader::take()
{
    const std::lock_guard<std::mutex> hold(queue_lock);
    return std::exchange(queued, {});
}
