#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct RunSettings;

// Where a command names its options; the command-line parser fills what each one points to.
// Options are registered in the order the command names them.
class OptionSink {
public:
    virtual ~OptionSink() = default;
    virtual void ports(std::vector<std::string>& into) = 0; // the PORT... arguments
    virtual void flag(const std::string& names, bool& into) = 0; // "-q,--quiet"
    virtual void value(const std::string& name, std::string& into) = 0; // "--project"
};

// Whether the user gave an option of the command ("--project"), even with an empty value.
using OptionGiven = std::function<bool(const std::string& name)>;

// One command line of a command once the parser has filled its options: what checks them (the
// reason they cannot be used, or nothing) and what runs the command with them.
struct CommandRun {
    std::function<std::optional<std::string>(const OptionGiven& given)> check;
    std::function<int(std::ostream& out, std::ostream& err, const RunSettings& settings)> run;
};

// One command of brevolt-update, described once: the parser, the dispatch and the usage text
// walk the list of them (brevolt_update_commands), so a command is its own file and one line
// in that list.
struct Command {
    std::string name; // "read-config"
    std::string usage; // its line in the usage, after "brevolt-update "
    std::string summary; // what it does, its lines as the usage shows them beside its name
    std::string options_help; // its block of the usage's options ("Options of ...:"), or nothing
    // For one command line: registers a fresh set of the command's options on the parser and
    // gives back what checks and runs them once the parser has filled them.
    std::function<CommandRun(OptionSink&)> take;
};

// A command's parts, each working on the command's own options; describe_command makes them a
// Command. check may complete the options from what the parser gave (a number from its text).
template<class Options> struct CommandParts {
    std::string name;
    std::string usage;
    std::string summary;
    std::string options_help;
    void (*options)(Options&, OptionSink&) = nullptr;
    std::optional<std::string> (*check)(Options&, const OptionGiven&) = nullptr;
    int (*run)(const Options&, std::ostream& out, std::ostream& err, const RunSettings& settings) = nullptr;
};

// A part left out stays empty in the command line it takes, and the parser refuses the list
// for it: no command can go without its checks or its run.
template<class Options> Command describe_command(const CommandParts<Options>& parts)
{
    const auto take = [options = parts.options, check = parts.check, run = parts.run](OptionSink& sink) {
        const auto o = std::make_shared<Options>(); // the parser holds references into it
        if (options)
            options(*o, sink);
        CommandRun line;
        if (check)
            line.check = [o, check](const OptionGiven& given) { return check(*o, given); };
        if (run)
            line.run
                = [o, run](std::ostream& out, std::ostream& err, const RunSettings& s) { return run(*o, out, err, s); };
        return line;
    };
    return {parts.name, parts.usage, parts.summary, parts.options_help, take};
}

// The checks every command that works on ports makes, in this order: no empty name, at least
// one port, none named twice, not even under two names of one port. The reason, or nothing.
std::optional<std::string> ports_problem(const std::vector<std::string>& ports);
