#include "updater/cli/update_run.h"

#include <cerrno>
#include <csignal>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Blocked before any thread exists, so that every thread leaves Ctrl-C and SIGTERM to the
    // loop that asks the devices to stop: no device is cut off where it stands.
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    sigaddset(&stops, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    // A reader of the output that goes away must not end an update half-way.
    std::signal(SIGPIPE, SIG_IGN);

    const int stop_fd = signalfd(-1, &stops, SFD_NONBLOCK | SFD_CLOEXEC);
    if (stop_fd < 0) {
        // Better ended at once by a signal than not at all.
        pthread_sigmask(SIG_UNBLOCK, &stops, nullptr);
        std::cerr << "brevolt-update: Ctrl-C ends the program at once (no signal descriptor)" << std::endl;
    }

    RunSettings settings;
    settings.terminal = isatty(STDOUT_FILENO) == 1;
    settings.terminal_width = [] {
        winsize size{};
        return ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 ? int{size.ws_col} : 80;
    };
    settings.stop_requests = [stop_fd] {
        int count = 0;
        signalfd_siginfo info;
        while (stop_fd >= 0) {
            const ssize_t got = read(stop_fd, &info, sizeof info);
            if (got < 0 && errno == EINTR)
                continue;
            if (got != static_cast<ssize_t>(sizeof info))
                break;
            ++count;
        }
        return count;
    };

    try {
        return run_brevolt_update(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, settings);
    } catch (const std::exception& e) {
        std::cerr << "brevolt-update: " << e.what() << std::endl;
        return Exit_Device_Failed;
    }
}
