#pragma once

#include "tests/support/child_process.h"
#include "tests/support/temp_dir.h"

#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

// How a program under test ended, with everything it printed.
struct ProgramEnd {
    int status = -1; // the exit code; -1 when it ended by a signal or had to be killed
    std::string out;
    std::string err;
};

// Where a program under test sends its output. By default standard output comes on the pipe
// and standard error goes into a file; with output_file, standard output goes into that file
// and standard error comes on the pipe (which, unlike a file, no file-size limit holds).
struct ProgramStreams {
    std::string output_file = {};
};

// A bound on waiting for a program that only stops a hang: a test that reaches it fails as a
// hang, never as too slow. Generous enough for a line paced at a real bit rate.
inline constexpr std::chrono::seconds Hang_Bound{300};

// A program a test runs, started without a shell as a shell would start it (nothing blocked,
// SIGTERM, SIGINT, SIGHUP and SIGXFSZ at their default action), standard input from /dev/null,
// standard output on a pipe the test reads, standard error in a file. The destructor kills it if
// it still runs.
class ProgramUnderTest {
public:
    // Entries set over this process's own environment, replacing those of the same name.
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // Raises std::runtime_error when the program cannot be started.
    explicit ProgramUnderTest(const CommandLine& command, const Environment& environment = {},
                              const ProgramStreams& streams = {});
    ProgramUnderTest(const std::string& program, const std::vector<std::string>& args,
                     const Environment& environment = {})
        : ProgramUnderTest(CommandLine{program, args}, environment)
    {
    }
    ~ProgramUnderTest();
    ProgramUnderTest(const ProgramUnderTest&) = delete;
    ProgramUnderTest& operator=(const ProgramUnderTest&) = delete;

    // The process, until it has ended and been collected; then -1.
    pid_t pid() const { return pid_; }

    // Reads the pipe until text has appeared in what it brought, the pipe ends, or the bound
    // passes; true when the text appeared.
    bool read_until(const std::string& text, std::chrono::seconds bound = Hang_Bound);
    // The same until done holds, asked with what the pipe brought so far at least every 10 ms,
    // so that it may look at more than the output.
    bool read_until(const std::function<bool(const std::string& piped)>& done, std::chrono::seconds bound = Hang_Bound);
    // Everything read from the pipe so far: standard output, or standard error when standard
    // output goes into a file.
    const std::string& output() const { return out_; }
    // What the program wrote to standard error so far.
    std::string errors() const;
    // Closes the reading end of the pipe, as a reader that went away (`| head`) does.
    void close_output();

    // Waits until the program holds SIGTERM, SIGINT and SIGHUP back for its own handling, so
    // that one sent now cannot end it by its default action. False when it ended first or the
    // bound passed.
    bool wait_until_stop_signals_held(std::chrono::seconds bound = Hang_Bound);
    void send(int signal);
    // Waits until a signal sent while the program holds it back is no longer pending: the
    // program has taken it, so another of the same number counts as a request of its own
    // rather than merging with it. True when it was taken or the program ended.
    bool wait_until_taken(int signal, std::chrono::seconds bound = Hang_Bound);

    // Whether the program has ended (collecting it when it has); never waits.
    bool ended();
    // Waits for the end, up to the bound, then reads what is left of standard output. A program
    // still running at the bound is killed. True when it ended by itself.
    bool wait_for_end(std::chrono::seconds bound = Hang_Bound);
    // The exit code once ended; -1 when it ended by a signal, was killed, or still runs.
    int exit_code() const { return exit_code_; }
    // The signal that ended it (SIGKILL when the bound did), or 0.
    int end_signal() const { return end_signal_; }
    // wait_for_end, then the exit code.
    int wait_for_exit(std::chrono::seconds bound = Hang_Bound);
    // Reads all of standard output, waits for the end and returns it with standard error.
    ProgramEnd finish(std::chrono::seconds bound = Hang_Bound);

private:
    void collect(int status);

    TempDir dir_;
    std::string err_path_; // empty when standard error comes on the pipe
    std::string out_;
    pid_t pid_ = -1;
    int out_fd_ = -1;
    int exit_code_ = -1;
    int end_signal_ = 0;
};
