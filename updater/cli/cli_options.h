#pragma once

#include "updater/cli/command.h"

#include <optional>
#include <string>
#include <vector>

// The result of reading the arguments: the command asked for with its options checked, or the
// help or version asked for, or the reason the arguments cannot be used.
struct CliParse {
    std::optional<CommandRun> command;
    bool help = false;
    bool version = false;
    bool json = false; // --json was among the arguments, even when they are wrong
    std::string error; // set when the arguments are wrong
};

// Reads the arguments after the program's name as one of the commands; each argument is taken
// whole, whatever it holds. Options may stand before or after the ports, as --opt VALUE or
// --opt=VALUE (a value that starts with '-' only so); after "--" everything is a port. Refused,
// each in words of its own: an option the command does not have (with the nearest one it has,
// when near), a flag given a value, an option without its value, an option with a value given
// twice, a port for a command without ports, a command that is not in the list (never taken
// for another) and a list with a command that lacks its name, usage, checks or run.
CliParse parse_cli(const std::vector<Command>& commands, const std::vector<std::string>& args);

// The text --help prints: each command's usage line and summary, and the options blocks.
std::string usage_text(const std::vector<Command>& commands);
