#pragma once

#include "platform/cause.h"
#include "project/config_diff.h"
#include "updater/cli/command.h"
#include "updater/sequence/auto_update.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// Exit statuses of brevolt-update.
inline constexpr int Exit_All_Ok = 0;
inline constexpr int Exit_Device_Failed = 1; // a device failed or was interrupted
inline constexpr int Exit_Usage = 2; // wrong arguments or unusable files; nothing was sent

// How the program meets its surroundings; main sets the real ones, tests their own.
struct RunSettings {
    // Standard output is a terminal: live lines instead of plain ones.
    bool terminal = false;
    // The terminal's width in columns (live lines are cut to it).
    std::function<int()> terminal_width = [] { return 80; };
    // The sequence's pauses (tests shorten them).
    AutoUpdate::Pause pause = AutoUpdate::sleep;
    // How many stop requests (Ctrl-C, SIGTERM) arrived since the last call; polled often.
    std::function<int()> stop_requests = [] { return 0; };
};

// A run that cannot start: the reason on err (with the hint to --help for a usage error) and,
// with --json, as one result object on out, with what differs when the refusal is about a
// difference (a stale image). Returns Exit_Usage.
int refuse_run(std::ostream& out, std::ostream& err, bool json, Cause cause, const std::string& why,
               const std::optional<std::vector<ConfigDifference>>& differences = std::nullopt);

// Every command of the program, each described in a file of its own: flash and verify
// (flash_command), station (station_command), read-config (read_config), read-firmware (read_firmware), list-ports (port_listing), doctor (doctor_report,
// with doctor and doctor_advice). A new command is one more file and one more line here.
const std::vector<Command>& brevolt_update_commands();

// The whole program; args are the arguments after its name.
int run_brevolt_update(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const RunSettings& settings);
