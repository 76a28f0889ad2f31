#include "tests/support/sim_process.h"

#include "tests/support/child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Bounds that only stop a hang; the simulator needs far less.
constexpr auto start_bound = std::chrono::seconds(20);
constexpr auto stop_bound = std::chrono::seconds(20);

int exit_code_of(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

// Waits for the child up to the bound; true when it ended.
bool wait_for_exit(pid_t pid, int& status, std::chrono::steady_clock::duration bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid || (r < 0 && errno != EINTR))
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// A simulator that paces its line as a real one (a bit rate, an adapter's latency) gives the
// link real bounds to meet: its tests run alone, named as LINE_SPEED where their area's
// CMakeLists.txt discovers them. One in the parallel run (BREVOLT_TEST_LINE=instant) is refused.
void refuse_pacing_beside_other_tests(const std::vector<std::string>& options)
{
    const char* line = std::getenv("BREVOLT_TEST_LINE");
    if (!line || std::string(line) != "instant")
        return;
    for (const std::string& option : options) {
        for (const char* paced : {"--baud", "--usb-latency"}) {
            const std::string name(paced);
            if (option == name || option.rfind(name + "=", 0) == 0)
                throw std::runtime_error("kx73914-sim " + option
                                         + " paces the line: this test runs beside others; name it in LINE_SPEED "
                                           "where its tests/<area>/CMakeLists.txt discovers them");
        }
    }
}

} // namespace

std::string kx73914_sim_path() { return KX73914_SIM_PATH; }

SimProcess::SimProcess(std::vector<std::string> options) : dump_path_(dir_ / "memory.bin"), log_path_(dir_ / "sim.log")
{
    refuse_pacing_beside_other_tests(options);
    bool own_dump = true;
    bool verbose = false;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i] == "--dump" && i + 1 < options.size()) {
            dump_path_ = options[i + 1];
            own_dump = false;
        }
        verbose = verbose || options[i] == "-v";
    }
    if (!verbose)
        options.push_back("-v");
    if (own_dump) {
        options.push_back("--dump");
        options.push_back(dump_path_);
    }

    const SpawnedChild child = spawn_child(kx73914_sim_path(), options, log_path_);
    pid_ = child.pid;
    // A real converter is not on this machine's scheduler; the simulator is, beside other tests
    // and a build. Ahead of them it answers within the link's bounds as a converter does. Only
    // root may raise a priority: elsewhere it keeps the one it has.
    setpriority(PRIO_PROCESS, static_cast<id_t>(pid_), -10);
    stdout_fd_ = child.stdout_fd;

    // The first line is the terminal's path.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + start_bound;
    while (line.find('\n') == std::string::npos) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{stdout_fd_, POLLIN, 0};
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) == 0)
            break;
        char buffer[256];
        const ssize_t got = read(stdout_fd_, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        line.append(buffer, static_cast<std::size_t>(got));
    }
    const auto end = line.find('\n');
    if (end == std::string::npos || end == 0) {
        const int code = stop();
        throw std::runtime_error("kx73914-sim did not start (exit " + std::to_string(code) + "): " + log());
    }
    device_ = line.substr(0, end);
}

SimProcess::~SimProcess() { stop(); }

int SimProcess::stop()
{
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        if (!wait_for_exit(pid_, status, stop_bound)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            status = -1;
        }
        exit_code_ = status == -1 ? -1 : exit_code_of(status);
        pid_ = -1;
    }
    if (stdout_fd_ >= 0) {
        close(stdout_fd_);
        stdout_fd_ = -1;
    }
    return exit_code_;
}

void SimProcess::vanish()
{
    if (pid_ > 0)
        kill(pid_, SIGKILL);
}

std::string SimProcess::memory()
{
    stop();
    return read_file(dump_path_);
}

std::string SimProcess::log() const { return file_exists(log_path_) ? read_file(log_path_) : std::string(); }
