#pragma once

#include "updater/cli/doctor_report.h"
#include "updater/cli/flash_command.h"
#include "updater/cli/port_listing.h"
#include "updater/cli/read_config.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

// What brevolt-update's command line asks for: one command and its own options.
using CommandOptions = std::variant<FlashOptions, ReadConfigOptions, DoctorOptions, ListPortsOptions>;

// The result of reading the arguments: the options, or the help or version asked for, or the
// reason they cannot be used.
struct CliParse {
    std::optional<CommandOptions> options;
    bool help = false;
    bool version = false;
    bool json = false; // --json was among the arguments, even when they are wrong
    std::string error; // set when the arguments are wrong
};

// Reads the arguments after the program's name; each is taken whole, whatever it holds.
// Options may stand before or after the ports, as --opt VALUE or --opt=VALUE; after "--"
// everything is a port. An option given twice is refused.
CliParse parse_cli(const std::vector<std::string>& args);

// The text --help prints.
const char* brevolt_update_usage();
