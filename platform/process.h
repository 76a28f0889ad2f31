#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

// How a started program's wait ended.
enum class ProgramWait {
    NotStarted, // the program could not be started
    Ended, // it ended within the bound
    GaveUp, // it still ran when the bound passed; it goes on by itself
};

// How a program that was waited for ended.
struct ProgramExit {
    bool signalled = false; // ended by a signal (POSIX): killed, or crashed
    int code = 0; // its exit code (on Windows the process's exit code, an exception's too), or the signal
    bool operator==(const ProgramExit&) const = default;
};

// The end in words, to follow "ended with" or "ended by": "exit code 3", "signal 9 (Killed)";
// on Windows a code of an exception in hexadecimal, "exit code 0xC0000005".
std::string program_exit_text(const ProgramExit& exit);

// Starts program with these arguments, without a shell, in the current folder, and waits for
// it to end by looking every 10 ms, for at most `bound`. Between two looks it calls
// `between_steps` (when given) and then pauses 10 ms: a window uses it to go on painting. A
// program still running at the bound is left to run and reaped when it ends, so it never
// lingers as a zombie. `hidden` starts it without showing its windows. When the program cannot
// be started, `start_error` (when given) receives the reason as an errno value; when it ended
// within the bound, `exit` (when given) receives how.
ProgramWait start_program_and_wait(const std::string& program, const std::vector<std::string>& args, bool hidden,
                                   std::chrono::milliseconds bound, const std::function<void()>& between_steps = {},
                                   int* start_error = nullptr, ProgramExit* exit = nullptr);
