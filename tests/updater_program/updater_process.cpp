#include "tests/updater_program/updater_process.h"

#include "tests/support/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// The signal mask of the process's main thread, from /proc.
bool blocked_mask(pid_t pid, unsigned long long& mask)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigBlk:", 0) == 0) {
            mask = std::strtoull(line.c_str() + 7, nullptr, 16);
            return true;
        }
    }
    return false;
}

} // namespace

std::string updater_path() { return SER_73914_UPDATE_PATH; }

UpdaterProcess::UpdaterProcess(const std::vector<std::string>& args, const Environment& environment, bool unprivileged)
    : err_path_(dir_ / "stderr")
{
    std::vector<std::string> env{"QT_QPA_PLATFORM=offscreen"};
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    }
    for (const auto& [name, value] : environment)
        env.push_back(name + "=" + value);

    const CommandLine command
        = unprivileged ? as_unprivileged_user(updater_path(), args) : CommandLine{updater_path(), args};
    const SpawnedChild child = spawn_child(command.program, command.args, err_path_, &env);
    pid_ = child.pid;
    out_fd_ = child.stdout_fd;
}

UpdaterProcess::~UpdaterProcess()
{
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (out_fd_ >= 0)
        close(out_fd_);
}

const std::string& UpdaterProcess::read_until(const std::string& text, std::chrono::seconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (out_fd_ >= 0 && out_.find(text) == std::string::npos) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{out_fd_, POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        char buffer[512];
        const ssize_t got = read(out_fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) { // the program closed its output: it has ended
            close(out_fd_);
            out_fd_ = -1;
            break;
        }
        out_.append(buffer, static_cast<std::size_t>(got));
    }
    return out_;
}

void UpdaterProcess::close_output()
{
    if (out_fd_ >= 0)
        close(out_fd_);
    out_fd_ = -1;
}

std::string UpdaterProcess::errors() const { return file_exists(err_path_) ? read_file(err_path_) : std::string(); }

bool UpdaterProcess::wait_until_stop_signals_blocked(std::chrono::seconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (pid_ > 0 && std::chrono::steady_clock::now() < deadline) {
        unsigned long long mask = 0;
        if (!blocked_mask(pid_, mask))
            return false;
        bool all = true;
        for (const int s : {SIGTERM, SIGINT, SIGHUP})
            all = all && (mask & (1ULL << (s - 1))) != 0;
        if (all)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

void UpdaterProcess::send(int signal)
{
    if (pid_ > 0)
        kill(pid_, signal);
}

int UpdaterProcess::wait_for_exit(std::chrono::seconds bound)
{
    if (pid_ <= 0)
        return -1;
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    for (;;) {
        const pid_t r = waitpid(pid_, &status, WNOHANG);
        if (r == pid_)
            break;
        if (r < 0 && errno != EINTR)
            return -1;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            pid_ = -1;
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_ = -1;
    read_until("\x01 the output's end", std::chrono::seconds(5));
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
