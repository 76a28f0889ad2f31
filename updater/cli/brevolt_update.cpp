/*
 * Runs one brevolt-update command line: the arguments are parsed against the command list, help
 * and version are answered on out, and unusable arguments are refused through refuse_run.
 * Otherwise the command's checked CommandRun runs. refuse_run writes the reason to err and, with
 * --json, a FAILED result object in the console report's schema on out.
 */
#include "updater/cli/brevolt_update.h"

#include "platform/json_text.h"
#include "platform/message_text.h"
#include "platform/version.h"
#include "updater/cli/cli_options.h"
#include "updater/cli/console_report.h"
#include "updater/cli/doctor_report.h"
#include "updater/cli/flash_command.h"
#include "updater/cli/port_listing.h"
#include "updater/cli/read_config.h"
#include "updater/cli/read_firmware.h"
#include "updater/cli/station_command.h"

#include <chrono>
#include <ostream>

int refuse_run(std::ostream& out, std::ostream& err, bool json, Cause cause, const std::string& why,
               const std::optional<std::vector<ConfigDifference>>& differences)
{
    // The reason is made printable for the terminal; the JSON fields get it unchanged.
    err << "brevolt-update: " << printable_text(why) << "\n";
    if (cause == Cause::usage)
        err << "Try 'brevolt-update --help'.\n";
    // parse_cli sets json even when the arguments are wrong, so a refused run can still answer in
    // JSON.
    if (json) {
        JsonFields fields;
        // No device was reached, so device is null and progress 0; the object is shaped like a
        // device's final result.
        fields.integer("schema", ConsoleReport::Json_Schema)
            .text("time", iso_time(std::chrono::system_clock::now()))
            .null("device")
            .text("stage", "result")
            .text("state", "FAILED")
            .integer("progress", 0)
            .text("result", "FAILED")
            .text("error", why)
            .text("cause", std::string(cause_word(cause)))
            .text("detail", why);
        if (differences)
            fields.raw("differences", differences_json(*differences));
        else
            fields.null("differences");
        out << fields.str() << '\n' << std::flush;
    }
    // The status is Exit_Usage whatever the cause.
    return Exit_Usage;
}

// The list is built on the first call and the same vector returned after; its order is the order
// of the usage lines and summaries.
const std::vector<Command>& brevolt_update_commands()
{
    // In the order of the usage.
    static const std::vector<Command> commands{flash_command(),       verify_command(),        station_command(),
                                               read_config_command(), read_firmware_command(), list_ports_command(),
                                               doctor_command()};
    return commands;
}

int run_brevolt_update(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const RunSettings& settings)
{
    const std::vector<Command>& commands = brevolt_update_commands();
    const CliParse parsed = parse_cli(commands, args);
    // Help is checked first, so "brevolt-update flash --help" prints the usage even when other
    // options are missing.
    if (parsed.help) {
        out << usage_text(commands);
        return Exit_All_Ok;
    }
    if (parsed.version) {
        out << "brevolt-update " << brevolt_version << '\n';
        return Exit_All_Ok;
    }
    // Without a command, parsed.error holds the reason, and the refusal carries no differences.
    if (!parsed.command)
        return refuse_run(out, err, parsed.json, Cause::usage, parsed.error);
    // The command's own result is the program's exit status.
    return parsed.command->run(out, err, settings);
}
