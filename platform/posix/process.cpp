/*
 * Starts a program with posix_spawn and polls it every 10 ms until it ends or a time bound passes,
 * calling between_steps each round so the caller can keep working. The child gets this process's
 * environment, adjusted when hidden, and an empty signal mask. On giving up, the child is left
 * running and a detached thread reaps it when it ends. program_exit_text turns the recorded exit
 * into words.
 */
#include "platform/process.h"

#include <cerrno>
#include <cstring>
#include <thread>

#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The pointers point into strings, which must outlive them and must not be resized. The list ends
// with the null entry that argument arrays need.
std::vector<char*> c_strings(std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (auto& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// The environment as it is, with the window system told to draw nothing when hidden.
std::vector<std::string> child_environment(bool hidden)
{
    std::vector<std::string> env;
    // A hidden run drops any existing QT_QPA_PLATFORM entry, so the single one added below is the
    // only one the child sees.
    for (char** e = environ; e && *e; ++e) {
        const std::string entry(*e);
        if (hidden && entry.rfind("QT_QPA_PLATFORM=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    if (hidden)
        env.push_back("QT_QPA_PLATFORM=offscreen");
    return env;
}

} // namespace

std::string program_exit_text(const ProgramExit& exit)
{
    if (!exit.signalled)
        return "exit code " + std::to_string(exit.code);
    // A null name leaves just the number, as in "signal 9".
    const char* name = ::strsignal(exit.code);
    return "signal " + std::to_string(exit.code) + (name ? std::string(" (") + name + ")" : std::string());
}

ProgramWait start_program_and_wait(const std::string& program, const std::vector<std::string>& args, bool hidden,
                                   std::chrono::milliseconds bound, const std::function<void()>& between_steps,
                                   int* start_error, ProgramExit* exit)
{
    // argv[0] is the program path itself, followed by args.
    std::vector<std::string> argv_strings{program};
    argv_strings.insert(argv_strings.end(), args.begin(), args.end());
    std::vector<std::string> env_strings = child_environment(hidden);
    std::vector<char*> argv = c_strings(argv_strings);
    std::vector<char*> envp = c_strings(env_strings);

    // The program starts with no signal held back, whatever this process blocks for its own
    // handling of the stop signals.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    // Without the POSIX_SPAWN_SETSIGMASK flag the empty mask would be ignored, and the child would
    // inherit the blocked signals.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK);

    pid_t pid = -1;
    // glibc reports a failed exec (missing file, no execute right) here, not as an exit code.
    const int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    // posix_spawn returns its error number rather than setting errno.
    if (error != 0) {
        if (start_error)
            *start_error = error;
        return ProgramWait::NotStarted;
    }

    const auto t0 = std::chrono::steady_clock::now();
    for (;;) {
        int status = 0;
        // WNOHANG returns 0 while the child runs. Any error other than EINTR, such as ECHILD, also
        // counts as the end, with exit left unset.
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR)) {
            if (exit && r == pid)
                *exit = WIFSIGNALED(status) ? ProgramExit{true, WTERMSIG(status)}
                                            : ProgramExit{false, WEXITSTATUS(status)};
            // Ended. One more pause, as the loop always makes.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            return ProgramWait::Ended;
        }
        // The bound is measured on the steady clock, so a clock change cannot shorten or stretch
        // it. A zero bound gives up after the first poll.
        if (std::chrono::steady_clock::now() - t0 >= bound) {
            // The child is not killed. The detached thread waits for it so that it does not remain
            // a zombie.
            std::thread([pid] {
                int ignored = 0;
                while (::waitpid(pid, &ignored, 0) < 0 && errno == EINTR) {
                }
            }).detach();
            return ProgramWait::GaveUp;
        }
        if (between_steps)
            between_steps();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}
