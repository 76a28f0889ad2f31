#include "platform/message_text.h"
#include "platform/program_start.h"
#include "platform/stop_signals.h"
#include "platform/terminal.h"
#include "updater/cli/brevolt_update.h"

#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

int main(int argc, char** argv)
{
    // Blocked before any thread exists, so that every thread leaves Ctrl-C and SIGTERM to the
    // loop that asks the devices to stop: no device is cut off where it stands.
    StopSignalReader::block();
    // A reader of the output that goes away must not end an update half-way.
    prepare_standard_streams();
    ignore_file_size_signal(); // a report the limit refuses is reported, and told before any device

    std::unique_ptr<StopSignalReader> stops;
    try {
        stops = std::make_unique<StopSignalReader>();
    } catch (const std::system_error&) {
        // Better ended at once by a signal than not at all.
        StopSignalReader::unblock();
        std::cerr << "brevolt-update: Ctrl-C ends the program at once (no signal descriptor)" << std::endl;
    }

    RunSettings settings;
    settings.terminal = standard_output_takes_live_lines();
    settings.terminal_width = [] { return standard_output_width(); };
    settings.stop_requests = [&stops] { return stops ? static_cast<int>(stops->take().size()) : 0; };

    try {
        return run_brevolt_update(command_line_arguments(argc, argv), std::cout, std::cerr, settings);
    } catch (const std::exception& e) {
        std::cerr << "brevolt-update: " << printable_text(e.what()) << std::endl;
        return Exit_Device_Failed;
    }
}
