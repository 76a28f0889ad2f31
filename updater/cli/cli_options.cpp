#include "updater/cli/cli_options.h"

#include "platform/file_identity.h"
#include "platform/port_info.h"
#include "project/project_folder.h"
#include "project/project_name.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Every command names what it works on; an option of another command is refused as unknown.
const std::set<std::string> Commands{"flash", "verify", "read-config", "list-ports", "doctor"};

// Seconds as the user writes them (2, 0.5, 1e1), finite; nothing for any other text.
std::optional<double> seconds_of(const std::string& text)
{
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || stop != end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Two names of one port (a link and its terminal; on Windows com5 and \\.\COM5): two workers on
// one line would fail each other.
std::optional<std::string> one_port_two_names(const std::vector<std::string>& ports)
{
    std::vector<std::optional<FileIdentity>> identities;
    for (const std::string& port : ports)
        identities.push_back(file_identity(port));
    for (std::size_t i = 0; i < ports.size(); ++i)
        for (std::size_t j = i + 1; j < ports.size(); ++j)
            if (port_key(ports[i]) == port_key(ports[j]) || (identities[i] && identities[i] == identities[j]))
                return ports[i] + " and " + ports[j] + " name the same port: a port is named twice";
    return std::nullopt;
}

// "--opt=" with nothing after it: the parser would take the next argument for its value.
std::optional<std::string> empty_value(const std::vector<std::string>& args)
{
    for (const std::string& a : args) {
        if (a == "--")
            break;
        if (a.starts_with("--") && a.size() > 3 && a.find('=') == a.size() - 1)
            return a.substr(0, a.size() - 1) + " needs a value";
    }
    return std::nullopt;
}

// Every option of every command, as the parser fills them: flash's options hold them all. The
// command's own options are taken from here once the arguments have been checked.
struct Arguments {
    enum class Command { flash, verify, read_config, list_ports, doctor };
    Command command = Command::flash;
    FlashOptions all;
};

CommandOptions command_options(const Arguments& a)
{
    const FlashOptions& o = a.all;
    switch (a.command) {
    case Arguments::Command::flash: return o;
    case Arguments::Command::verify: {
        FlashOptions verify = o;
        verify.verify = true;
        return verify;
    }
    case Arguments::Command::read_config:
        return ReadConfigOptions{o.ports.front(), o.project_dir, o.json, o.quiet, o.force};
    case Arguments::Command::doctor: return DoctorOptions{o.ports, o.json};
    case Arguments::Command::list_ports: break;
    }
    return ListPortsOptions{o.json};
}

} // namespace

CliParse parse_cli(const std::vector<std::string>& args)
{
    CliParse result;
    Arguments o;
    for (const std::string& a : args) {
        if (a == "--")
            break;
        result.json = result.json || a == "--json";
    }
    if (args.empty()) {
        result.error = "a command is needed";
        return result;
    }
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        result.help = true;
        return result;
    }
    if (args.size() == 1 && args[0] == "--version") {
        result.version = true;
        return result;
    }
    if (!Commands.count(args[0])) {
        result.error
            = args[0].starts_with("-") ? "a command is needed before " + args[0] : "unknown command '" + args[0] + "'";
        return result;
    }

    CLI::App app{"brevolt-update"};
    app.set_help_flag();
    app.require_subcommand(1);
    bool help = false;
    std::string answer_timeout;
    auto command = [&](const char* name) {
        CLI::App* c = app.add_subcommand(name);
        c->set_help_flag();
        c->add_flag("-h,--help", help);
        c->add_flag("--json", o.all.json);
        return c;
    };
    CLI::App* flash = command("flash");
    CLI::App* verify = command("verify");
    CLI::App* read_config = command("read-config");
    command("list-ports");
    command("doctor")->add_option("PORT", o.all.ports);
    for (CLI::App* c : {flash, verify, read_config}) {
        c->add_option("PORT", o.all.ports);
        c->add_flag("-q,--quiet", o.all.quiet);
        c->add_option("--project", o.all.project_dir);
    }
    for (CLI::App* c : {flash, verify}) {
        c->add_option("--firmware", o.all.firmware);
        c->add_flag("--no-firmware", o.all.no_firmware);
        c->add_flag("--no-project", o.all.no_project);
        c->add_option("--report", o.all.report);
        c->add_option("--answer-timeout", answer_timeout);
    }
    flash->add_flag("--no-verify", o.all.no_verify);
    for (CLI::App* c : {flash, verify, read_config})
        c->add_flag("--force", o.all.force);

    if (auto why = empty_value(args)) {
        result.error = *why;
        return result;
    }
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend()); // CLI11 takes them last first
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        // Said plainly: the parser's own words for it are "At Most 1 required but received 2".
        for (const CLI::App* c : app.get_subcommands())
            for (const CLI::Option* option : c->get_options())
                if (option->count() > 1)
                    result.error = option->get_name() + " is given more than once";
        if (result.error.empty())
            result.error = e.what();
        return result;
    }
    if (help) {
        result.help = true;
        return result;
    }

    const std::string name = app.get_subcommands().front()->get_name();
    o.command = name == "flash" ? Arguments::Command::flash
        : name == "verify"      ? Arguments::Command::verify
        : name == "read-config" ? Arguments::Command::read_config
        : name == "doctor"      ? Arguments::Command::doctor
                                : Arguments::Command::list_ports;
    const auto given = [&](const char* option) {
        const CLI::Option* found = app.get_subcommands().front()->get_option_no_throw(option);
        return found && found->count() > 0;
    };
    if (given("--answer-timeout")) {
        o.all.answer_timeout = seconds_of(answer_timeout);
        if (!o.all.answer_timeout || *o.all.answer_timeout < 0.1 || *o.all.answer_timeout > 3600) {
            result.error = "--answer-timeout takes seconds from 0.1 to 3600, not '" + answer_timeout + "'";
            return result;
        }
    }
    const bool firmware_given = given("--firmware");
    const bool project_given = given("--project");

    const bool read_config_asked = o.command == Arguments::Command::read_config;
    std::string& error = result.error;
    for (const std::string& port : o.all.ports)
        if (port.empty())
            error = "an empty port name";
    if (!error.empty()) {
    } else if (o.command == Arguments::Command::list_ports) {
        // list-ports takes nothing but --json
    } else if (o.all.ports.empty())
        error = "no port given";
    else if (std::set<std::string>(o.all.ports.begin(), o.all.ports.end()).size() != o.all.ports.size())
        error = "a port is named twice";
    else if (const auto twice = one_port_two_names(o.all.ports))
        error = *twice;
    else if (read_config_asked && o.all.ports.size() != 1)
        error = "read-config reads one port";
    else if (o.command == Arguments::Command::doctor) {
        // doctor takes the ports and --json only
    } else if ((firmware_given && o.all.firmware.empty()) || (project_given && o.all.project_dir.empty()))
        error = (firmware_given && o.all.firmware.empty() ? "--firmware" : "--project") + std::string(" needs a value");
    else if (o.command == Arguments::Command::verify && o.all.no_verify)
        error = "verify without verifying does nothing";
    else if (firmware_given && o.all.no_firmware)
        error = "--firmware and --no-firmware contradict each other";
    else if (project_given && o.all.no_project)
        error = "--project and --no-project contradict each other";
    else if (o.all.no_firmware && o.all.no_project)
        error = "--no-firmware and --no-project leave nothing to do";
    else if (!read_config_asked && !o.all.no_firmware && !firmware_given)
        error = "--firmware FILE is needed (or --no-firmware)";
    else if (!o.all.no_project && !project_given)
        error = read_config_asked ? "--project NEW_PROJECT_DIR is needed"
                                  : "--project PROJECT_DIR is needed (or --no-project)";
    else if (given("--report") && o.all.report.empty())
        error = "--report needs a file";
    if (error.empty())
        result.options = command_options(o);
    return result;
}

const char* brevolt_update_usage()
{
    return "Usage: brevolt-update flash PORT... --firmware FILE --project PROJECT_DIR [OPTION]...\n"
           "  or:  brevolt-update verify PORT... --firmware FILE --project PROJECT_DIR [OPTION]...\n"
           "  or:  brevolt-update read-config PORT --project NEW_PROJECT_DIR [OPTION]...\n"
           "  or:  brevolt-update list-ports [--json]\n"
           "  or:  brevolt-update doctor PORT... [--json]\n"
           "  or:  brevolt-update --help | --version\n"
           "\n"
           "Updates KX73914 converters in boot mode over their serial lines (e.g. /dev/ttyUSB0;\n"
           "on Windows COM3), the way Ser_73914_Update does, without a window: several ports at\n"
           "once, each device on its own worker.\n"
           "\n"
           "  flash        check the device marker, write FILE into the firmware section and\n"
           "               PROJECT_DIR/bin/bank.bin into the configuration section, read each back\n"
           "               and compare (not with --no-verify)\n"
           "  verify       read back and compare the same, writing nothing; a configuration that\n"
           "               differs is named field by field and row by row, project -> device\n"
           "  read-config  read the device's configuration and write it as a new project (ParGen.xml,\n"
           "               RPDOs.xml, TPDOs.xml, bin/bank.bin) that the tool opens; mnemonics are\n"
           "               not in the device, so the rows get empty ones\n"
           "  list-ports   the serial ports, their stable names, drivers and USB adapters, and\n"
           "               whether this user may open them\n"
           "  doctor       why an update on PORT would be slow or fail: what the port is, whether\n"
           "               this user may open it, its latency, and a few timed reads of the device\n"
           "               marker against their time on the wire, with advice; writes nothing\n"
           "\n"
           "Every input is read and checked before the first frame: the image must decode as\n"
           "'brevolt-image show' decodes it. Options may stand before or after the ports, as\n"
           "--opt VALUE or --opt=VALUE; '--' ends the options; an option with a value is given\n"
           "once.\n"
           "\n"
           "Options of flash and verify:\n"
           "  --no-firmware            leave the firmware section alone; --firmware is not needed\n"
           "  --no-project             leave the configuration section alone; --project is not\n"
           "                           needed\n"
           "  --no-verify              (flash) write without reading back and comparing\n"
           "  --report FILE            after the run, one JSON document with a record per device,\n"
           "                           in a new file (or - for standard output)\n"
           "  --force                  replace the report FILE when it exists\n"
           "  --answer-timeout SECONDS give up a block after that long without an answer, per\n"
           "                           try (default: 11 s)\n"
           "\n"
           "Options of read-config:\n"
           "  --force                  write into NEW_PROJECT_DIR even when it exists\n"
           "\n"
           "Options of every command:\n"
           "  --json                   one JSON object per line\n"
           "  -q, --quiet              (flash, verify, read-config) only the results, causes and\n"
           "                           differences\n"
           "\n"
           "Output: on a terminal one live line per device; otherwise a line per change of a\n"
           "stage, \"PORT: FIRMWARE : OK\", a line at every 10 % of a stage, and\n"
           "\"PORT: RESULT : OK\" (or FAILED or INTERRUPTED, with the stage text, and a line\n"
           "\"PORT: CAUSE : code: sentence\" after it, then a line \"PORT: DIFFERS : ...\" for\n"
           "each difference in the configuration); --json gives one JSON object per line;\n"
           "--quiet only the results, causes and differences. Warnings and notes go to standard\n"
           "error.\n"
           "\n"
           "Ctrl-C (or SIGTERM): the devices finish the stage they are in and start no other;\n"
           "a second Ctrl-C stops them after the block on the line. Either way they count as\n"
           "interrupted. On Windows closing the console asks the same, but Windows ends the\n"
           "program a few seconds later, whatever it is doing.\n"
           "\n"
           "Exit status: 0 every device ended OK (doctor: every port answered the marker reads);\n"
           "1 a device failed or was interrupted (doctor: a port did not answer); 2 wrong\n"
           "arguments or unusable files (nothing was sent to any device).\n";
}
