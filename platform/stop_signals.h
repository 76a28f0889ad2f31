#pragma once

#include "platform/descriptor.h"

#include <initializer_list>
#include <vector>

// The signals that ask a program to stop (by default SIGTERM, SIGINT and SIGHUP), taken as
// requests read from a descriptor rather than by ending the process where it stands: the
// signals are blocked and read from a signalfd, so no handler runs at an arbitrary point and no
// thread's system call is cut short by them.
//
// On Windows the console's events stand for them: Ctrl-C and Ctrl-Break come as SIGINT, the
// console window closed, the user logging off and the system shutting down as SIGTERM. Blocked,
// they are queued for take() instead of ending the process; for the console's close the process
// then has until Windows's own limit (a few seconds) to end by itself.
class StopSignalReader {
public:
    // The signals stop readers take unless told otherwise: SIGTERM, SIGINT, SIGHUP.
    static std::vector<int> default_signals();

    // Blocks the signals in the calling thread and in every thread started from it later. Call
    // it first thing in main, before any thread exists, so that no thread is left where a
    // signal would still take its default action. Programs started from the process inherit
    // the block: unblock the signals for them.
    static void block(const std::vector<int>& which = default_signals());
    // Gives the signals back their default action in the calling thread.
    static void unblock(const std::vector<int>& which = default_signals());

    // A signal that arrived between block() and now is read too. Raises std::system_error when
    // the descriptor cannot be made.
    explicit StopSignalReader(const std::vector<int>& which = default_signals());
    ~StopSignalReader();
    StopSignalReader(const StopSignalReader&) = delete;
    StopSignalReader& operator=(const StopSignalReader&) = delete;

#ifndef _WIN32
    // Readable while a request is pending: for an event loop or poll to wait on.
    int fd() const { return fd_.get(); }
#endif
    // The signals that arrived since the last call, in order; never waits.
    std::vector<int> take();

private:
#ifndef _WIN32
    Descriptor fd_;
#endif
};
