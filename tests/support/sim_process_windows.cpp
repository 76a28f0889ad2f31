// The simulated converter for the tests of the Windows build, which run under wine: the
// simulator is the Linux program, started through wine (which runs a Linux program it is asked
// to start) with its terminal linked where one of the wine COM ports leads. scripts/test-windows
// maps the ports in wine's registry and names them, with the simulator, in the environment:
//   BREVOLT_SIM_PROGRAM=/path/to/kx73914-sim
//   BREVOLT_SIM_PORTS=COM10=/path/to/link10;COM11=/path/to/link11;...
// A test's device() is then "COM10", and its simulator is stopped with SIGTERM as on Linux.

#include "tests/support/sim_process.h"

#include "platform/command_line.h"
#include "platform/win32/wide_text.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <utility>

#include <windows.h>

namespace {

constexpr auto start_bound = std::chrono::seconds(20);
constexpr auto stop_bound = std::chrono::seconds(20);

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        throw std::runtime_error(std::string(name) + " is not set: run the Windows tests with scripts/test-windows");
    return value;
}

// The Linux path wine gives a Windows one (wine's own kernel32 call).
std::string unix_path(const std::string& windows_path)
{
    using Convert = char*(CDECL*)(LPCWSTR);
    static const auto convert = reinterpret_cast<Convert>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert)
        throw std::runtime_error("not running under wine: the simulator is a Linux program");
    char* converted = convert(wide_from_utf8(windows_path).c_str());
    if (!converted)
        throw std::runtime_error("no Linux path for " + windows_path);
    std::string path(converted);
    HeapFree(GetProcessHeap(), 0, converted);
    return path;
}

struct Port {
    std::string name; // COM10
    std::string link; // the Linux path COM10 leads to
    bool taken = false;
};

std::vector<Port>& ports()
{
    static std::vector<Port> list = [] {
        std::vector<Port> found;
        const std::string text = environment("BREVOLT_SIM_PORTS");
        std::size_t at = 0;
        while (at < text.size()) {
            const std::size_t end = std::min(text.find(';', at), text.size());
            const std::string entry = text.substr(at, end - at);
            if (const auto equals = entry.find('='); equals != std::string::npos)
                found.push_back({entry.substr(0, equals), entry.substr(equals + 1)});
            at = end + 1;
        }
        return found;
    }();
    return list;
}

// Starts a Linux program through wine; what it does is seen in files, not in its handle.
void start_linux(const std::vector<std::string>& args)
{
    std::wstring line = wide_from_utf8(windows_command_line(args));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        throw std::runtime_error("cannot start " + args.front() + " through wine");
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
}

// The file's first line, once it has one; empty when the bound passes first.
std::string first_line(const std::string& path, std::chrono::steady_clock::duration bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    for (;;) {
        if (file_exists(path)) {
            const std::string text = read_file(path);
            if (const auto end = text.find('\n'); end != std::string::npos)
                return text.substr(0, end);
        }
        if (std::chrono::steady_clock::now() > deadline)
            return {};
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace

std::string kx73914_sim_path() { return environment("BREVOLT_SIM_PROGRAM"); }

SimProcess::SimProcess(std::vector<std::string> options) : dump_path_(dir_ / "memory.bin"), log_path_(dir_ / "sim.log")
{
    bool own_dump = true;
    bool verbose = false;
    // Paths in the options are the test's Windows paths; the simulator takes Linux ones.
    for (std::size_t i = 0; i + 1 < options.size(); ++i) {
        if (options[i] == "--dump") {
            dump_path_ = options[i + 1];
            options[i + 1] = unix_path(options[i + 1]);
            own_dump = false;
        } else if (options[i] == "--load") {
            if (const auto colon = options[i + 1].find(':'); colon != std::string::npos)
                options[i + 1] = options[i + 1].substr(0, colon + 1) + unix_path(options[i + 1].substr(colon + 1));
        }
    }
    for (const std::string& o : options)
        verbose = verbose || o == "-v";
    if (!verbose)
        options.push_back("-v");
    if (own_dump) {
        options.push_back("--dump");
        options.push_back(unix_path(dump_path_));
    }

    Port* port = nullptr;
    for (Port& p : ports())
        if (!p.taken && !port)
            port = &p;
    if (!port)
        throw std::runtime_error("no free wine COM port for another simulator (BREVOLT_SIM_PORTS)");
    port->taken = true;
    port_ = port->name;
    options.push_back("--link");
    options.push_back(port->link);

    // The shell keeps the simulator's number and, once it has ended, its exit code. As on Linux
    // the simulator runs ahead of other work where this user may raise a priority (root).
    const std::string folder = unix_path(dir_.path());
    const std::string script = "rm -f \"$LINK\"; \"$0\" \"$@\" >\"$DIR/sim.out\" 2>\"$DIR/sim.log\" & echo $! "
                               ">\"$DIR/sim.pid\"; renice -n -10 -p $! >/dev/null 2>&1; "
                               "wait $!; echo $? >\"$DIR/sim.code\"";
    std::vector<std::string> args{"/usr/bin/env", "DIR=" + folder, "LINK=" + port->link, "/bin/sh",
                                  "-c",           script,          kx73914_sim_path()};
    args.insert(args.end(), options.begin(), options.end());
    start_linux(args);

    const std::string pid = first_line(dir_ / "sim.pid", start_bound);
    pid_ = pid.empty() ? -1 : std::atoi(pid.c_str());
    // The first line the simulator prints is its terminal's path: then the link is there.
    if (first_line(dir_ / "sim.out", start_bound).empty()) {
        const int code = stop();
        throw std::runtime_error("kx73914-sim did not start (exit " + std::to_string(code) + "): " + log());
    }
    device_ = port_;
}

SimProcess::~SimProcess() { stop(); }

int SimProcess::stop()
{
    if (pid_ > 0) {
        start_linux({"/bin/kill", "-TERM", std::to_string(pid_)});
        std::string code = first_line(dir_ / "sim.code", stop_bound);
        if (code.empty()) {
            start_linux({"/bin/kill", "-KILL", std::to_string(pid_)});
            first_line(dir_ / "sim.code", stop_bound);
        }
        exit_code_ = code.empty() ? -1 : std::atoi(code.c_str());
        pid_ = -1;
    }
    for (Port& p : ports())
        if (p.name == port_)
            p.taken = false;
    port_.clear();
    return exit_code_;
}

void SimProcess::vanish()
{
    if (pid_ > 0)
        start_linux({"/bin/kill", "-KILL", std::to_string(pid_)});
}

std::string SimProcess::memory()
{
    stop();
    return read_file(dump_path_);
}

std::string SimProcess::log() const { return file_exists(log_path_) ? read_file(log_path_) : std::string(); }
