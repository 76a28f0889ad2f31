#pragma once

#include "tests/support/temp_dir.h"

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

// A running Ser_73914_Update for a test: started offscreen with the given arguments and extra
// environment entries, its standard output on a pipe the test reads, its standard error in a
// file. The destructor kills it if it still runs.
class UpdaterProcess {
public:
    using Environment = std::vector<std::pair<std::string, std::string>>;

    // unprivileged: as a user who may not write the test's folders (as_unprivileged_user).
    explicit UpdaterProcess(const std::vector<std::string>& args, const Environment& environment = {},
                            bool unprivileged = false);
    ~UpdaterProcess();
    UpdaterProcess(const UpdaterProcess&) = delete;
    UpdaterProcess& operator=(const UpdaterProcess&) = delete;

    // Reads standard output until `text` has appeared in it, the output ends, or the bound
    // passes; returns everything read so far.
    const std::string& read_until(const std::string& text, std::chrono::seconds bound);
    // Closes the reading end of standard output, as a reader that went away (`| head`) does.
    void close_output();
    // Everything read from standard output so far.
    const std::string& output() const { return out_; }
    // What the program wrote to standard error.
    std::string errors() const;

    // Waits until the program holds its stop signals back for its own handling, so a signal
    // sent now cannot end it by default action. False when it ended or the bound passed.
    bool wait_until_stop_signals_blocked(std::chrono::seconds bound);

    void send(int signal);
    // Waits for the end, up to the bound; then reads what is left of standard output.
    // Returns the exit code, or -1 when it ended by a signal or had to be killed.
    int wait_for_exit(std::chrono::seconds bound);

private:
    TempDir dir_;
    std::string err_path_;
    std::string out_;
    pid_t pid_ = -1;
    int out_fd_ = -1;
};

// The updater's executable.
std::string updater_path();
