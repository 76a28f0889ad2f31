#pragma once

#include "tests/support/temp_dir.h"

#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

class ProgramUnderTest;

// A running kx73914-sim for a test. It is started with the given options, -v, and an own
// --dump (unless the options name one), its standard error captured to a file; the constructor
// returns once the simulator has printed the path of its terminal. The destructor stops it.
class SimProcess {
public:
    // Raises std::runtime_error, with the simulator's messages, when it does not come up.
    explicit SimProcess(std::vector<std::string> options = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    // The terminal to open as the converter's serial port.
    const std::string& device() const { return device_; }
    // Where the simulator writes its memory when it stops.
    const std::string& dump_path() const { return dump_path_; }
    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0; }

    // Sends SIGTERM and waits for the end (killing it after a generous bound). Returns the exit
    // code, or -1 when it did not exit by itself. Calling it again returns the same code.
    int stop();
    // Ends the simulator at once (SIGKILL), as a pulled adapter ends its line; stop() then
    // collects it.
    void vanish();
    // Stops the simulator if needed and returns its 256 KiB memory dump.
    std::string memory();
    // What the simulator wrote to standard error so far: a line for each frame.
    std::string log() const;

private:
    TempDir dir_;
    std::string device_;
    std::string dump_path_;
    pid_t pid_ = -1;
    int exit_code_ = -1;
#ifdef _WIN32
    std::string log_path_;
    std::string port_; // the wine COM port its terminal is reached by
#else
    std::unique_ptr<ProgramUnderTest> program_;
#endif
};

// The simulator's executable.
std::string kx73914_sim_path();

// Whether a sanitizer reported something in a simulator's log: in a sanitizer build the
// simulator is instrumented too, and a report there must fail the test that ran it.
inline bool sanitizer_reported(const std::string& log)
{
    return log.find("runtime error") != std::string::npos || log.find("Sanitizer") != std::string::npos;
}
