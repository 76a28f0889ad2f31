/*
 * Implements the read-config command, which reads a device's configuration section and writes it
 * out as a new project folder. The parser fills ReadConfigLine through read_config_options, and
 * check_read_config validates it and copies the single port into the options. run_read_config then
 * checks the folder, opens the optional trace and calls read_config, in that order. read_config
 * opens a DeviceSession, reads a DeviceImage, unpacks it and writes the folder. Every failure
 * after the session opens becomes a status and a FAILED result on the ConsoleReport, and it
 * returns true only once the folder is written.
 */
#include "updater/cli/read_config.h"
#include "platform/file_name_rules.h"

#include "platform/message_text.h"
#include "platform/utf8_path.h"
#include "project/bank_image_format.h"
#include "project/bank_image_unpack.h"
#include "project/project_folder.h"
#include "project/project_name.h"
#include "updater/cli/brevolt_update.h"
#include "updater/cli/console_report.h"
#include "updater/cli/device_read.h"
#include "updater/cli/run_trace.h"
#include "updater/sequence/device_image.h"
#include "updater/sequence/device_session.h"
#include "updater/sequence/status_codes.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The firmware stage is fixed at not_used, so the report's firmware column never changes during
// this command.
ConsoleReport::Texts texts(InitCode init, StageCode project)
{
    return {init_status(init).text, firmware_status(StageCode::not_used).text, project_status(project).text};
}

} // namespace

std::optional<std::string> check_read_config_folder(const ReadConfigOptions& o)
{
    // The tool must show what is written: no hidden folder, no name it refuses.
    std::string name = path_utf8(utf8_path(o.project_dir).lexically_normal().filename());
    // A path ending in a separator normalizes to an empty filename, so the name is taken from the
    // parent instead: "new/" gives "new".
    if (name.empty())
        name = path_utf8(utf8_path(o.project_dir).lexically_normal().parent_path().filename());
    // Both name refusals share this wording, which ends with project_name_problem's text for the
    // name.
    const auto refused
        = [&] { return "the tool would not open " + o.project_dir + " as a project: " + project_name_problem(name); };
    // A name this system cannot hold as a folder (on Windows CON, which "exists" as a device) is
    // refused before anything is looked for at its place.
    if (folder_name_rule_broken(name))
        return refused();
    // Place problems come before the name check; o.force is passed so that an existing folder can
    // be accepted.
    if (const auto problem = project_place_problem(o.project_dir, o.force))
        return o.project_dir + " " + *problem;
    if (!project_name_problem(name).empty())
        return refused();
    return std::nullopt;
}

namespace {

// What the parser fills for read-config: the ports as given (it reads one) and the options.
struct ReadConfigLine {
    // Every port given is kept, so that check_read_config can refuse more than one with its own
    // message.
    std::vector<std::string> ports;
    ReadConfigOptions o;
};

void read_config_options(ReadConfigLine& l, OptionSink& sink)
{
    sink.flag("--json", l.o.json);
    sink.ports(l.ports);
    sink.flag("-q,--quiet", l.o.quiet);
    sink.value("--project", l.o.project_dir);
    sink.flag("--force", l.o.force);
    RunTrace::add_option(l.o.trace, sink);
}

std::optional<std::string> check_read_config(ReadConfigLine& l, const OptionGiven& given)
{
    if (auto why = ports_problem(l.ports))
        return why;
    // Once ports_problem has accepted the list, exactly one port is required, because the run only
    // uses ports.front().
    if (l.ports.size() != 1)
        return "read-config reads one port";
    // A --project given with no value gets a different message from a missing --project.
    if (given("--project") && l.o.project_dir.empty())
        return "--project needs a value";
    if (!given("--project"))
        return "--project NEW_PROJECT_DIR is needed";
    if (auto why = RunTrace::check(l.o.trace, given))
        return why;
    // o.port is filled only after every check has passed; both run_read_config and read_config use
    // it.
    l.o.port = l.ports.front();
    return std::nullopt;
}

int run_read_config(const ReadConfigLine& l, std::ostream& out, std::ostream& err, const RunSettings& settings)
{
    const ReadConfigOptions& o = l.o;
    // The folder is checked before the trace is opened or any port is touched, so a bad folder is
    // refused as a usage error and no trace file is taken.
    if (const auto why = check_read_config_folder(o))
        return refuse_run(out, err, o.json, Cause::usage, *why);
    // With replace false, an existing trace file is refused rather than overwritten.
    std::optional<RunTrace> trace;
    if (const auto why = open_trace(trace, o.trace, false, false))
        return refuse_run(out, err, o.json, Cause::file_unusable, *why);
    ConsoleReport report(out, o.json ? ConsoleReport::Style::json : ConsoleReport::Style::plain, o.quiet, {o.port});
    // trace is set here, because open_trace returned no reason; link() is null when no --trace was
    // given.
    const bool written = read_config(o, report, err, settings, trace->link());
    // finish puts the trace in place and turns the status into Exit_Device_Failed when the trace
    // could not be written.
    return trace->finish(written ? Exit_All_Ok : Exit_Device_Failed, err);
}

} // namespace

Command read_config_command()
{
    return describe_command<ReadConfigLine>(
        {"read-config", "read-config PORT --project NEW_PROJECT_DIR [OPTION]...",
         "read the device's configuration and write it as a new project (ParGen.xml,\n"
         "RPDOs.xml, TPDOs.xml, bin/bank.bin) that the tool opens; mnemonics are\n"
         "not in the device, so the rows get empty ones",
         "Options of read-config:\n"
         "  --force                  write into NEW_PROJECT_DIR even when it exists\n"
             + std::string(RunTrace::option_help),
         read_config_options, check_read_config, run_read_config});
}

bool read_config(const ReadConfigOptions& o, ConsoleReport& report, std::ostream& err, const RunSettings& settings,
                 LinkTrace* trace)
{
    // The session records frames into trace when one is given.
    DeviceSession device(o.port, {}, trace);
    const auto fail = [&](InitCode init, StageCode project, const std::string& why) {
        return report_read_failed(device, report, texts, init, project, why);
    };
    // A false return ends the run; the report is handed in so that the failure is shown there.
    if (!open_for_reading(device, report, texts, StageCode::project_protection, settings))
        return false;

    std::optional<DeviceImage> image;
    try {
        // Reading stops once any stop request has arrived.
        image = read_device_image(device, settings.pause, [&settings] { return settings.stop_requests() > 0; }, {});
    } catch (const BankImageDamaged& e) {
        report.status(0, texts(InitCode::ok, StageCode::error));
        report.result(0, "FAILED", std::string("the configuration section holds no image: ") + e.what(),
                      Cause::no_image,
                      "the configuration section of the device on " + o.port + " holds no configuration image ("
                          + e.what() + "): has it ever been written?");
        return false;
    }
    // No image and no exception means the read failed; interrupted() tells a stop apart from a
    // line error.
    if (!image)
        return fail(InitCode::ok, StageCode::error, device.interrupted() ? "stopped while reading" : "PROJECT : Error");

    // Both the unpacked project and the raw image bytes go to write_project_folder.
    const UnpackedProject project = unpack_bank_image(image->contents);
    std::vector<std::string> written;
    try {
        written = write_project_folder(o.project_dir, project, image->bytes, o.force);
    } catch (const ProjectFolderExists&) {
        report.status(0, texts(InitCode::ok, StageCode::error));
        report.result(0, "FAILED", o.project_dir + " already exists", Cause::file_unusable,
                      "the project " + o.project_dir
                          + " appeared while the device was read (another run?): nothing was written into it");
        return false;
    } catch (const std::exception& e) {
        report.status(0, texts(InitCode::ok, StageCode::error));
        report.result(0, "FAILED", e.what(), Cause::file_unusable,
                      "the project " + o.project_dir + " could not be written: " + e.what());
        return false;
    }
    // The ok status is shown only after the folder has been written.
    report.status(0, texts(InitCode::ok, StageCode::ok));
    for (const std::string& line : written)
        report.note(0, line); // escaped there, or carried by JSON
    // These notes go to err, so --quiet does not hide them; the port and the note both pass
    // through printable_text.
    for (const std::string& note : unpacked_project_notes(project))
        err << "brevolt-update: " << printable_text(o.port) << ": note: " << printable_text(note) << '\n';
    for (const std::string& note : image->notes)
        err << "brevolt-update: " << printable_text(o.port) << ": note: " << printable_text(note) << '\n';
    report.result(0, "OK", {});
    return true;
}
