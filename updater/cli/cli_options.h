#pragma once

#include "updater/sequence/update_options.h"

#include <optional>
#include <string>
#include <vector>

// What brevolt-update's command line asks for.
struct CliOptions {
    enum class Command { flash, verify, read_config };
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
};

// The result of reading the arguments: the options, or the help or version asked for, or the
// reason they cannot be used.
struct CliParse {
    std::optional<CliOptions> options;
    bool help = false;
    bool version = false;
    std::string error; // set when the arguments are wrong
};

// Reads the arguments after the program's name; each is taken whole, whatever it holds.
CliParse parse_cli(const std::vector<std::string>& args);

// Checks the files the command needs before anything is sent to a device: the firmware and
// the project's bin/bank.bin must be regular files that fit their sections, the folder for
// read-config must not exist without --force. Returns the reason they cannot be used, or
// nothing; warnings (an image older than its project's files) are added to warnings.
std::optional<std::string> check_cli_files(const CliOptions& options, std::vector<std::string>& warnings);

// The update sequence's options for one port: what the updater would have been given.
UpdateOptions sequence_options(const CliOptions& options, const std::string& port);

// The text --help prints.
const char* brevolt_update_usage();
