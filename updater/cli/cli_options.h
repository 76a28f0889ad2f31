#pragma once

#include "updater/sequence/update_options.h"

#include <optional>
#include <string>
#include <vector>

// What brevolt-update's command line asks for.
struct CliOptions {
    enum class Command { flash, verify, read_config, list_ports, doctor };
    Command command = Command::flash;
    std::vector<std::string> ports;
    std::string firmware; // --firmware FILE
    std::string project_dir; // --project DIR
    bool no_firmware = false;
    bool no_project = false;
    bool no_verify = false;
    bool json = false;
    bool quiet = false;
    bool force = false;
    std::string report; // --report FILE, empty when not asked
    std::optional<double> answer_timeout; // --answer-timeout SECONDS
};

// The result of reading the arguments: the options, or the help or version asked for, or the
// reason they cannot be used.
struct CliParse {
    std::optional<CliOptions> options;
    bool help = false;
    bool version = false;
    bool json = false; // --json was among the arguments, even when they are wrong
    std::string error; // set when the arguments are wrong
};

// Reads the arguments after the program's name; each is taken whole, whatever it holds.
// Options may stand before or after the ports, as --opt VALUE or --opt=VALUE; after "--"
// everything is a port. An option given twice is refused.
CliParse parse_cli(const std::vector<std::string>& args);

// Checks what read-config needs before anything is sent to a device: a new folder (unless
// --force) whose name the tool takes for a project. Returns the reason, or nothing.
std::optional<std::string> check_read_config_folder(const CliOptions& options);

// The text --help prints.
const char* brevolt_update_usage();
