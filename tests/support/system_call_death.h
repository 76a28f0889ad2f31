#pragma once

#include <string>
#include <vector>

// A process killed at a chosen moment, the way SIGKILL would end it there: the kernel ends it at
// its first call of one of the given system calls (a seccomp filter), before the call does
// anything. No handler, no destructor and no exit code of the program's own runs.

// From here on this process dies at its first call of any of calls (SYS_rename, SYS_fsync...).
// Returns false when the system refuses the filter.
bool die_at_system_call(const std::vector<long>& calls);

// How a program that was to die at a system call ended.
struct KilledRun {
    bool killed = false; // it died at the system call, not before
    int exit_status = -1; // when it ended by itself instead
};

// Runs program with args (standard output and error to /dev/null) until it dies at its first
// call of any of calls, or ends.
KilledRun run_until_system_call(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<long>& calls);
