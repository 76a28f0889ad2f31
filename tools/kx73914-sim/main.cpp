// kx73914-sim: a simulated KX73914 in boot mode on a pseudo-terminal.

#include "tools/kx73914-sim/boot_device.h"
#include "tools/kx73914-sim/pty_server.h"
#include "tools/kx73914-sim/sim_options.h"

#include "platform/atomic_file.h"
#include "platform/program_start.h"
#include "platform/stop_signals.h"
#include "platform/version.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int exit_usage = 2;
constexpr int exit_failure = 1;

std::string read_whole_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Memory as the options ask: blank with the default marker, then the loads in order, then an
// explicit marker.
void prepare_memory(BootDevice& device, const SimOptions& options)
{
    for (const LoadRequest& load : options.loads) {
        try {
            device.load(load.address, read_whole_file(load.file));
        } catch (const std::out_of_range&) {
            throw std::runtime_error(load.file + " does not fit the memory at that address");
        }
    }
    if (options.marker)
        device.set_marker(*options.marker);
}

std::string link_target(const std::string& link)
{
    std::string target(4096, '\0');
    const ssize_t n = readlink(link.c_str(), target.data(), target.size());
    target.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return target;
}

void make_link(const std::string& link, const std::string& target)
{
    struct stat st {};
    // A link that leads nowhere may be left from a simulator that was killed, and goes; a live
    // one belongs to a simulator still running, and anything else is not ours: both stay.
    if (lstat(link.c_str(), &st) == 0) {
        struct stat led_to {};
        if (!S_ISLNK(st.st_mode))
            throw std::runtime_error("cannot make the link " + link + ": something else stands there");
        if (stat(link.c_str(), &led_to) == 0)
            throw std::runtime_error("cannot make the link " + link + ": it leads to " + link_target(link)
                                     + ", which is there (another simulator's?)");
        unlink(link.c_str());
    }
    if (symlink(target.c_str(), link.c_str()) != 0)
        throw std::runtime_error("cannot make the link " + link + ": " + std::strerror(errno));
}

// Removes the link when it is still the one this simulator made: what replaced it is not ours.
void remove_link(const std::string& link, const std::string& target)
{
    struct stat st {};
    if (lstat(link.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && link_target(link) == target)
        unlink(link.c_str());
}

} // namespace

int main(int argc, char** argv)
{
    ignore_file_size_signal(); // a --dump the limit refuses is reported
    SimOptions options;
    try {
        options = parse_sim_options(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "kx73914-sim: %s\n%s", e.what(), sim_usage().c_str());
        return exit_usage;
    }
    if (options.help) {
        std::fputs(sim_usage().c_str(), stdout);
        return 0;
    }
    if (options.version) {
        std::printf("kx73914-sim %s\n", brevolt_version);
        return 0;
    }

    // The stop signals are taken through a descriptor, so the loop sees them between frames.
    const std::vector<int> stop_signals{SIGINT, SIGTERM};
    StopSignalReader::block(stop_signals);
    std::signal(SIGPIPE, SIG_IGN);
    std::unique_ptr<StopSignalReader> stops;
    try {
        stops = std::make_unique<StopSignalReader>(stop_signals);
    } catch (const std::system_error& e) {
        std::fprintf(stderr, "kx73914-sim: %s\n", e.what());
        return exit_failure;
    }

    try {
        BootDevice device(options);
        prepare_memory(device, options);
        PtyServer server;
        if (!options.link_path.empty())
            make_link(options.link_path, server.device_path());

        std::printf("%s\n", server.device_path().c_str());
        std::fflush(stdout);

        server.serve(device, {options.latency_ms, options.baud, options.usb_latency_ms}, options.verbose, stops->fd());

        if (!options.link_path.empty())
            remove_link(options.link_path, server.device_path());
        if (!options.dump_path.empty()) {
            const auto& memory = device.memory();
            replace_file_contents(options.dump_path,
                                  std::string_view(reinterpret_cast<const char*>(memory.data()), memory.size()));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kx73914-sim: %s\n", e.what());
        return exit_failure;
    }
    if (options.verbose)
        std::fprintf(stderr, "kx73914-sim: stopped\n");
    return 0;
}
