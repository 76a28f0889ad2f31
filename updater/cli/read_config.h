#pragma once

#include "updater/cli/command.h"

#include <iosfwd>
#include <optional>
#include <string>

struct RunSettings;
class ConsoleReport;
class LinkTrace;

// What brevolt-update read-config is asked.
struct ReadConfigOptions {
    std::string port;
    std::string project_dir; // --project NEW_PROJECT_DIR
    bool json = false;
    bool quiet = false;
    bool force = false;
    std::string trace; // --trace FILE, empty when not asked
};

// Checks what read-config needs before anything is sent to a device: a new folder (unless
// --force) whose name the tool takes for a project. Returns the reason, or nothing.
std::optional<std::string> check_read_config_folder(const ReadConfigOptions& options);

// brevolt-update read-config: the folder checked, then read_config with its own report.
Command read_config_command();

// Reads the configuration section of the device on the options' port, after the same
// marker check as flash and verify, and writes what it holds as a project into the options'
// folder. Nothing is written to the device. Reports to report; notes about the project go to
// err, with --quiet too. True when the project was written. trace: where the line's frames and
// answers are recorded, when they are.
bool read_config(const ReadConfigOptions& options, ConsoleReport& report, std::ostream& err,
                 const RunSettings& settings, LinkTrace* trace = nullptr);
