/*
 * Checks that a command list made of the program's commands plus one added "erase" command sends a
 * parsed line to that command's own run, and that parse_cli refuses the whole line when the list
 * is badly described. commands_with builds the list, leaving out one part of erase's description
 * or giving it a name already taken. The parameterized test passes each case through parse_cli;
 * when a command is expected, it runs it and compares what it printed. A second test checks that
 * usage_text lists each command's usage line, and its summary in an aligned column.
 */
#include "updater/cli/brevolt_update.h"
#include "updater/cli/cli_options.h"
#include "updater/cli/command.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A command the program does not have, added as a new command is: its own parts, one line in
// the list.
struct EraseOptions {
    std::vector<std::string> ports;
    bool json = false;
};

// --json sets o.json and the other arguments become ports, so "erase /dev/ttyS0 --json -- --json
// -q" gives ports /dev/ttyS0, --json and -q with json true.
void erase_options(EraseOptions& o, OptionSink& sink)
{
    sink.flag("--json", o.json);
    sink.ports(o.ports);
}

// With no ports, ports_problem gives the refusal that the "no port given" case expects.
std::optional<std::string> check_erase(EraseOptions& o, const OptionGiven&) { return ports_problem(o.ports); }

// Every case that reaches a run expects 7 back, and only this run exists for the added command.
int run_erase(const EraseOptions& o, std::ostream& out, std::ostream&, const RunSettings&)
{
    out << "erased";
    for (const std::string& port : o.ports)
        out << ' ' << port;
    // " as JSON" is added only when --json was given, e.g. "erased /dev/ttyS0 as JSON".
    out << (o.json ? " as JSON" : "");
    return 7;
}

// Apart from absent and whole, each value either takes one part out of erase's description or
// reuses an existing command's name.
enum class Erase { absent, whole, without_run, without_checks, without_usage, named_as_list_ports };

std::vector<Command> commands_with(Erase erase)
{
    // Starting from the program's own list means the unknown-option and duplicate-name cases are
    // checked against real commands such as flash and list-ports.
    std::vector<Command> commands = brevolt_update_commands();
    if (erase == Erase::absent)
        return commands;
    // The fields are set by position: name, usage line, summary, an empty fourth part, options,
    // checks and run; the cases below reset single fields by name.
    CommandParts<EraseOptions> parts{
        "erase", "erase PORT... [--json]", "erase the device", {}, erase_options, check_erase, run_erase};
    if (erase == Erase::without_run)
        parts.run = nullptr;
    if (erase == Erase::without_checks)
        parts.check = nullptr;
    if (erase == Erase::without_usage)
        parts.usage.clear();
    if (erase == Erase::named_as_list_ports)
        parts.name = "list-ports";
    // An empty or null part is accepted here; the cases expect parse_cli to report it.
    commands.push_back(describe_command(parts));
    return commands;
}

struct ListCase {
    const char* name;
    Erase erase;
    std::vector<std::string> args;
    std::string error; // empty: the command runs
    std::string out; // what it printed when it ran
};

class CommandList : public testing::TestWithParam<ListCase> {};

// A command line reaches the command it names, or none: never another command's run.
TEST_P(CommandList, RunsTheCommandNamedOrRefusesTheLine)
{
    const ListCase& c = GetParam();
    const CliParse parsed = parse_cli(commands_with(c.erase), c.args);
    // A refused line must yield no command, and its error must contain the expected text as a
    // substring.
    if (!c.error.empty()) {
        EXPECT_FALSE(parsed.command.has_value());
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
        return;
    }
    ASSERT_TRUE(parsed.command.has_value()) << parsed.error;
    std::ostringstream out, err;
    EXPECT_EQ(parsed.command->run(out, err, RunSettings{}), 7);
    EXPECT_EQ(out.str(), c.out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandList,
    testing::Values(
        ListCase{"AnUnknownCommandIsRefused", Erase::absent, {"erase", "/dev/ttyS0"}, "unknown command 'erase'", {}},
        ListCase{"ANewCommandRunsItsOwnRun", Erase::whole, {"erase", "/dev/ttyS0"}, {}, "erased /dev/ttyS0"},
        ListCase{"ANewCommandGetsItsOptions",
                 Erase::whole,
                 {"erase", "--json", "/dev/ttyS0"},
                 {},
                 "erased /dev/ttyS0 as JSON"},
        // After "--" every argument is a port, one named like an option too.
        ListCase{"APortAfterTheEndOfTheOptions",
                 Erase::whole,
                 {"erase", "/dev/ttyS0", "--json", "--", "--json", "-q"},
                 {},
                 "erased /dev/ttyS0 --json -q as JSON"},
        ListCase{"ANewCommandMakesItsOwnChecks", Erase::whole, {"erase"}, "no port given", {}},
        ListCase{"AnOptionOfAnotherCommandIsRefused",
                 Erase::whole,
                 {"erase", "/dev/ttyS0", "--firmware", "fw.sim"},
                 "unknown option --firmware",
                 {}},
        ListCase{"ACommandWithoutItsRun",
                 Erase::without_run,
                 {"erase", "/dev/ttyS0"},
                 "the command 'erase' is described without its run",
                 {}},
        ListCase{"ACommandWithoutItsChecks",
                 Erase::without_checks,
                 {"erase", "/dev/ttyS0"},
                 "the command 'erase' is described without its checks",
                 {}},
        ListCase{"ACommandWithoutItsUsage",
                 Erase::without_usage,
                 {"erase", "/dev/ttyS0"},
                 "the command 'erase' is described without its usage line",
                 {}},
        // The list is wrong as a whole: no command of it runs, not even a sound one.
        ListCase{"ABrokenListRunsNoCommand",
                 Erase::without_run,
                 {"list-ports"},
                 "the command 'erase' is described without its run",
                 {}},
        ListCase{"TwoCommandsOfOneName",
                 Erase::named_as_list_ports,
                 {"list-ports"},
                 "two commands are described as 'list-ports'",
                 {}}),
    [](const testing::TestParamInfo<ListCase>& info) { return std::string(info.param.name); });

// The help names every command of the list, its usage line and its summary beside its name.
TEST(CommandListUsage, NamesEveryCommandOfTheList)
{
    const std::string usage = usage_text(commands_with(Erase::whole));
    // flash's usage line comes first, right after "Usage:".
    EXPECT_TRUE(usage.starts_with("Usage: brevolt-update flash PORT... --firmware FILE")) << usage;
    // erase's usage line comes after the program's own commands and before the --help | --version
    // line.
    EXPECT_NE(usage.find("\n  or:  brevolt-update erase PORT... [--json]\n  or:  brevolt-update --help | --version\n"),
              std::string::npos)
        << usage;
    // The column is as wide as the longest name, read-firmware.
    EXPECT_NE(usage.find("\n  doctor         why an update on PORT would be slow or fail: what the port is, whether\n"
                         "                 this user may open it, its latency, and a few timed reads of the device\n"),
              std::string::npos)
        << usage;
    // read-firmware has 13 characters, so every summary starts at column 17: two spaces of indent,
    // the name, then two spaces; wrapped lines are indented to the same column.
    EXPECT_NE(usage.find("\n  read-firmware  read the device's firmware section back into FILE (the whole section, or\n"
                         "                 the first N bytes in whole blocks)"),
              std::string::npos)
        << usage;
    // erase is the last command, so a blank line follows its summary.
    EXPECT_NE(usage.find("\n  erase          erase the device\n\n"), std::string::npos) << usage;
}

} // namespace
