/*
 * Starts a program with posix_spawn and follows it from the test. Either its standard output or,
 * when an output file is given, its standard error comes back through a pipe, and the other stream
 * goes to a file. read_until gathers the piped text until a condition holds, the pipe closes or a
 * deadline passes. ended, wait_for_end and finish reap the child and record its exit code or
 * signal. Signal masks read from /proc/PID/status let a test wait until the program blocks its
 * stop signals or has taken a signal.
 */
#include "tests/support/program_under_test.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// Between two looks at a program's state: short beside anything a test waits for.
constexpr auto look_step = std::chrono::milliseconds(2);

// The pointers point into the buffers of strings, so strings must outlive the result and stay
// unchanged. The trailing null ends the array, as argv and envp need.
std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> p;
    for (std::string& s : strings)
        p.push_back(s.data());
    p.push_back(nullptr);
    return p;
}

// This process's environment with the given entries set over it.
std::vector<std::string> environment_with(const ProgramUnderTest::Environment& entries)
{
    std::vector<std::string> env;
    // An inherited entry is dropped when its name is one being set, so each given name appears
    // once, with the given value, at the end.
    for (char** e = environ; *e; ++e) {
        const std::string entry(*e);
        bool replaced = false;
        for (const auto& [name, value] : entries)
            replaced = replaced || entry.rfind(name + "=", 0) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    for (const auto& [name, value] : entries)
        env.push_back(name + "=" + value);
    return env;
}

// A set of signals in /proc/PID/status ("SigBlk:", "ShdPnd:", ...) as a bit mask, signal n at
// bit n-1. False when the process is gone.
bool signal_set(pid_t pid, const std::string& field, unsigned long long& mask)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0) {
            mask = std::strtoull(line.c_str() + field.size(), nullptr, 16);
            return true;
        }
    }
    return false;
}

// Signal n sits at bit n-1: bit(SIGTERM) is 1 << 14, which is 0x4000.
constexpr unsigned long long bit(int signal) { return 1ULL << (signal - 1); }

int milliseconds_left(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // A deadline already passed gives 0, which callers take as time up.
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

} // namespace

// With no output file, standard output is piped and standard error goes to the stderr file. With
// one, standard output goes to that file, standard error is piped, and an empty err_path_ marks
// this case.
ProgramUnderTest::ProgramUnderTest(const CommandLine& command, const Environment& environment,
                                   const ProgramStreams& streams)
    : err_path_(streams.output_file.empty() ? dir_ / "stderr" : std::string())
{
    int out[2];
    // O_CLOEXEC keeps both ends out of spawned programs; the dup2 in the child clears the flag on
    // the copy it makes, so only that descriptor is inherited.
    if (pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard input reads /dev/null, so a program that reads input sees the end of the file at
    // once.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (streams.output_file.empty()) {
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    } else {
        posix_spawn_file_actions_addopen(&actions, 1, streams.output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, out[1], 2);
    }
    // The test's own signal handling must not leak into the program.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // An empty mask: signals the test thread blocks start unblocked in the program.
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    // These signals start with their default action in the program, even where the test ignores or
    // handles them.
    for (int s : {SIGTERM, SIGINT, SIGHUP, SIGXFSZ})
        sigaddset(&defaults, s);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    std::vector<std::string> argv_strings{command.program};
    argv_strings.insert(argv_strings.end(), command.args.begin(), command.args.end());
    std::vector<char*> argv = pointers(argv_strings);
    std::vector<std::string> env_strings = environment_with(environment);
    std::vector<char*> envp = pointers(env_strings);

    const int spawned = posix_spawn(&pid_, command.program.c_str(), &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // The parent closes its writing end at once, so reads on out[0] see the end of the file once
    // every holder of that end has closed it.
    close(out[1]);
    if (spawned != 0) {
        pid_ = -1;
        close(out[0]);
        throw std::runtime_error("cannot start " + command.program + ": " + std::strerror(spawned));
    }
    out_fd_ = out[0];
}

ProgramUnderTest::~ProgramUnderTest()
{
    if (pid_ > 0) {
        // SIGKILL followed by a blocking waitpid: a program still running cannot outlive the test
        // or be left unreaped.
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    close_output();
}

bool ProgramUnderTest::read_until(const std::string& text, std::chrono::seconds bound)
{
    return read_until([&text](const std::string& piped) { return piped.find(text) != std::string::npos; }, bound);
}

bool ProgramUnderTest::read_until(const std::function<bool(const std::string& piped)>& done, std::chrono::seconds bound)
{
    const auto deadline = Clock::now() + bound;
    // done is checked before each read, so text already gathered answers at once; out_ keeps
    // everything read across calls.
    while (!done(out_)) {
        if (out_fd_ < 0)
            return false;
        const int left = milliseconds_left(deadline);
        if (left == 0)
            return false;
        pollfd p{out_fd_, POLLIN, 0};
        // Waiting at most 10 ms at a time keeps the deadline checked while nothing arrives.
        const int ready = poll(&p, 1, std::min(left, 10));
        if (ready <= 0)
            continue; // nothing yet, or a signal: ask again
        char buffer[4096];
        const ssize_t got = read(out_fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) { // the program closed its output: it has ended
            close_output();
            // After the end, done gets a last look at the full text.
            return done(out_);
        }
        out_.append(buffer, static_cast<std::size_t>(got));
    }
    return true;
}

std::string ProgramUnderTest::errors() const
{
    // When standard error is piped, the errors are the piped text read so far.
    if (err_path_.empty())
        return out_;
    return file_exists(err_path_) ? read_file(err_path_) : std::string();
}

void ProgramUnderTest::close_output()
{
    if (out_fd_ >= 0)
        close(out_fd_);
    out_fd_ = -1;
}

bool ProgramUnderTest::wait_until_stop_signals_held(std::chrono::seconds bound)
{
    const auto deadline = Clock::now() + bound;
    // With SIGHUP 1, SIGINT 2 and SIGTERM 15, stop is 0x4003; a SigBlk value such as 0x14003 holds
    // all three.
    const unsigned long long stop = bit(SIGTERM) | bit(SIGINT) | bit(SIGHUP);
    // The mask of the main thread, which blocks them before it starts any other.
    for (unsigned long long mask = 0; !ended() && signal_set(pid_, "SigBlk:", mask);
         std::this_thread::sleep_for(look_step)) {
        if ((mask & stop) == stop)
            return true;
        if (Clock::now() > deadline)
            return false;
    }
    // Reached when the program ended, or its status could no longer be read, before all three were
    // seen blocked.
    return false;
}

void ProgramUnderTest::send(int signal)
{
    if (pid_ > 0)
        kill(pid_, signal);
}

bool ProgramUnderTest::wait_until_taken(int signal, std::chrono::seconds bound)
{
    const auto deadline = Clock::now() + bound;
    // A signal sent to the process waits in its shared set; one for a thread in the thread's.
    for (unsigned long long shared = 0, own = 0;
         !ended() && signal_set(pid_, "ShdPnd:", shared) && signal_set(pid_, "SigPnd:", own);
         std::this_thread::sleep_for(look_step)) {
        // The signal counts as taken once it is in neither pending set.
        if (((shared | own) & bit(signal)) == 0)
            return true;
        if (Clock::now() > deadline)
            return false;
    }
    // A program that has ended, or whose status can no longer be read, has nothing pending, and
    // that counts as taken.
    return true;
}

void ProgramUnderTest::collect(int status)
{
    pid_ = -1;
    // A program ended by a signal gets exit code -1 and that signal's number; one that exited gets
    // signal 0.
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    end_signal_ = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

bool ProgramUnderTest::ended()
{
    if (pid_ <= 0)
        return true;
    int status = 0;
    pid_t r = 0;
    // A waitpid interrupted by a signal is retried; with WNOHANG it returns 0 while the child
    // still runs.
    while ((r = waitpid(pid_, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (r == pid_)
        collect(status);
    else if (r < 0) // not this test's child any more: nothing to wait for
        pid_ = -1;
    return pid_ <= 0;
}

bool ProgramUnderTest::wait_for_end(std::chrono::seconds bound)
{
    const auto deadline = Clock::now() + bound;
    bool by_itself = true;
    while (!ended()) {
        if (Clock::now() > deadline) {
            // Past the deadline the program is killed and reaped. The result is then false, with
            // exit code -1 and end signal SIGKILL recorded.
            kill(pid_, SIGKILL);
            int status = 0;
            waitpid(pid_, &status, 0);
            collect(status);
            by_itself = false;
            break;
        }
        std::this_thread::sleep_for(look_step);
    }
    // Searching for this text makes the call read on until the pipe closes or five seconds pass,
    // unless the program prints it, so all remaining output is gathered.
    read_until(std::string("\x01 the output's end"), std::chrono::seconds(5));
    return by_itself;
}

int ProgramUnderTest::wait_for_exit(std::chrono::seconds bound)
{
    wait_for_end(bound);
    // -1 when a signal ended the program, including the SIGKILL sent once the bound has passed.
    return exit_code_;
}

ProgramEnd ProgramUnderTest::finish(std::chrono::seconds bound)
{
    const auto start = Clock::now();
    // Reading first drains the pipe while the program runs, so a program that writes more than the
    // pipe holds does not stall.
    read_until(std::string("\x01 the output's end"), bound);
    const auto spent = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start);
    // The wait gets what is left of the same bound, so the whole call keeps to it. A bound already
    // used up kills a program that is still running at once.
    wait_for_end(bound > spent ? bound - spent : std::chrono::seconds(0));
    // The second field holds the piped text only when standard output was piped. With an output
    // file, the piped text is standard error and comes back through errors().
    return {exit_code_, err_path_.empty() ? std::string() : out_, errors()};
}
