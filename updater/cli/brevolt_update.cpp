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
    const CommandOptions& options = *parsed.options;
    if (const auto* o = std::get_if<ListPortsOptions>(&options))
        return list_ports(out, o->json);
    if (const auto* o = std::get_if<DoctorOptions>(&options)) {
        DoctorSettings doctor;
        doctor.pause = settings.pause;
        doctor.stop_asked = [&settings, asked = false]() mutable {
            asked = asked || settings.stop_requests() > 0;
            return asked;
        };
        return run_doctor(o->ports, o->json, out, doctor);
    }
    if (const auto* o = std::get_if<ReadConfigOptions>(&options))
        return run_read_config(*o, out, err, settings);
    return run_flash(std::get<FlashOptions>(options), out, err, settings);
}
