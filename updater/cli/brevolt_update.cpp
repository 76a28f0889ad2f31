#include "updater/cli/brevolt_update.h"

#include "platform/json_text.h"
#include "platform/message_text.h"
#include "platform/version.h"
#include "updater/cli/cli_options.h"
#include "updater/cli/console_report.h"
#include "updater/cli/device_record.h"
#include "updater/cli/doctor_report.h"
#include "updater/cli/flash_command.h"
#include "updater/cli/port_listing.h"
#include "updater/cli/read_config.h"

#include <chrono>
#include <ostream>

int refuse_run(std::ostream& out, std::ostream& err, bool json, const std::string& cause, const std::string& why)
{
    err << "brevolt-update: " << printable_text(why) << "\n";
    if (cause == "usage")
        err << "Try 'brevolt-update --help'.\n";
    if (json)
        out << JsonFields()
                   .integer("schema", ConsoleReport::Json_Schema)
                   .text("time", iso_time(std::chrono::system_clock::now()))
                   .null("device")
                   .text("stage", "result")
                   .text("state", "FAILED")
                   .integer("progress", 0)
                   .text("result", "FAILED")
                   .text("error", why)
                   .text("cause", cause)
                   .text("detail", why)
                   .null("differences")
                   .str()
            << '\n'
            << std::flush;
    return Exit_Usage;
}

int run_brevolt_update(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const RunSettings& settings)
{
    const CliParse parsed = parse_cli(args);
    if (parsed.help) {
        out << brevolt_update_usage();
        return Exit_All_Ok;
    }
    if (parsed.version) {
        out << "brevolt-update " << brevolt_version << '\n';
        return Exit_All_Ok;
    }
    if (!parsed.options)
        return refuse_run(out, err, parsed.json, "usage", parsed.error);
    const CliOptions& o = *parsed.options;

    if (o.command == CliOptions::Command::list_ports)
        return list_ports(out, o.json);

    if (o.command == CliOptions::Command::doctor) {
        DoctorSettings doctor;
        doctor.pause = settings.pause;
        doctor.stop_asked = [&settings, asked = false]() mutable {
            asked = asked || settings.stop_requests() > 0;
            return asked;
        };
        return run_doctor(o.ports, o.json, out, doctor);
    }

    if (o.command == CliOptions::Command::read_config) {
        if (const auto why = check_read_config_folder(o))
            return refuse_run(out, err, o.json, "usage", *why);
        ConsoleReport report(out, o.json ? ConsoleReport::Style::json : ConsoleReport::Style::plain, o.quiet, o.ports);
        return read_config(o, report, err, settings) ? Exit_All_Ok : Exit_Device_Failed;
    }

    return run_flash(o, out, err, settings);
}
