#include "tests/support/sim_process.h"

#include "tests/support/program_under_test.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>

#include <sys/resource.h>

namespace {

// Bounds that only stop a hang; the simulator needs far less.
constexpr auto start_bound = std::chrono::seconds(20);
constexpr auto stop_bound = std::chrono::seconds(20);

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

SimProcess::SimProcess(std::vector<std::string> options) : dump_path_(dir_ / "memory.bin")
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

    program_ = std::make_unique<ProgramUnderTest>(kx73914_sim_path(), options);
    pid_ = program_->pid();
    // A real converter is not on this machine's scheduler; the simulator is, beside other tests
    // and a build. Ahead of them it answers within the link's bounds as a converter does. Only
    // root may raise a priority: elsewhere it keeps the one it has.
    setpriority(PRIO_PROCESS, static_cast<id_t>(pid_), -10);

    // The first line is the terminal's path.
    const bool started = program_->read_until("\n", start_bound);
    const std::string& out = program_->output();
    if (!started || out.front() == '\n') {
        const int code = stop();
        throw std::runtime_error("kx73914-sim did not start (exit " + std::to_string(code) + "): " + log());
    }
    device_ = out.substr(0, out.find('\n'));
}

SimProcess::~SimProcess() { stop(); }

int SimProcess::stop()
{
    if (pid_ > 0) {
        program_->send(SIGTERM);
        program_->wait_for_end(stop_bound);
        exit_code_ = program_->exit_code();
        pid_ = -1;
    }
    return exit_code_;
}

void SimProcess::vanish()
{
    if (pid_ > 0)
        program_->send(SIGKILL);
}

std::string SimProcess::memory()
{
    stop();
    return read_file(dump_path_);
}

std::string SimProcess::log() const { return program_ ? program_->errors() : std::string(); }
