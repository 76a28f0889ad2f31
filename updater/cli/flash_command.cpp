#include "updater/cli/flash_command.h"

#include "platform/json_text.h"
#include "platform/message_text.h"
#include "platform/output_file.h"
#include "platform/port_info.h"
#include "platform/version.h"
#include "project/project_layout.h"
#include "updater/cli/console_report.h"
#include "updater/cli/console_view.h"
#include "updater/cli/device_record.h"
#include "updater/cli/run_inputs.h"
#include "updater/sequence/configuration_mismatch.h"
#include "updater/sequence/failure_cause.h"
#include "updater/sequence/status_codes.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <system_error>
#include <thread>

namespace {

using Clock = std::chrono::system_clock;

constexpr std::chrono::milliseconds look_step{50};
constexpr int redraw_every = 4; // looks: the live lines are drawn five times a second

// One device's update, run on its own thread with its own view, sequence and worker.
struct Device {
    Device(const UpdateOptions& options, ConsoleReport& report, std::size_t index)
        : view(report, index), sequence(options, view)
    {
        view.sequence = &sequence;
    }
    ConsoleView view;
    AutoUpdate sequence;
    std::thread thread;
    std::atomic<bool> done{false};
    std::atomic<bool> stop_asked{false};
    // What differs by name, when the configuration read back differed from the project's.
    std::optional<NamedMismatch> named;
    // Communication parameters the device holds after a project image that has none.
    std::optional<NamedMismatch> left_params;
    Clock::time_point started;
    Clock::time_point ended;
};

bool failed(StageCode code) { return code != StageCode::not_used && code != StageCode::ok; }

std::string label(const char* caption, const StatusLook& look) { return std::string(caption) + " : " + look.text; }

struct Outcome {
    std::string result; // OK, FAILED or INTERRUPTED
    std::string why; // the stage text, or where it stopped
    FailureCause cause;
};

// The device's outcome: a result word and, unless OK, the reason in the updater's texts and
// its cause.
Outcome outcome(const AutoUpdate& s, const CauseNames& names)
{
    const StatusLook init = init_status(s.init_code());
    const StatusLook firmware = firmware_status(s.firmware_code());
    const StatusLook project = project_status(s.project_code());
    if (s.stopped_early()) {
        std::string why;
        if (s.transfer_cut()) {
            const bool in_firmware = s.firmware_code() == StageCode::writing || s.firmware_code() == StageCode::reading;
            const StageCode code = in_firmware ? s.firmware_code() : s.project_code();
            const std::string where = in_firmware ? label("FIRMWARE", firmware) : label("PROJECT", project);
            const char* section = in_firmware ? "firmware" : "configuration";
            why = code == StageCode::writing
                ? "stopped during " + where + ": the " + section + " section is only partly written"
                : "stopped during " + where + ": written, the read-back was not finished";
        } else {
            why = "stopped after " + label("INIT", init);
            if (s.firmware_code() != StageCode::not_used && s.firmware_code() != StageCode::waiting)
                why = "stopped after " + label("FIRMWARE", firmware);
            why += "; nothing after it was started";
        }
        return {"INTERRUPTED", why, {"interrupted", "the run on " + names.port + " was asked to stop: " + why}};
    }
    if (s.succeeded())
        return {"OK", {}, {}};
    std::string why = label("PROJECT", project);
    if (s.init_code() != InitCode::ok)
        why = label("INIT", init);
    else if (failed(s.firmware_code()))
        why = label("FIRMWARE", firmware);
    return {"FAILED", why, describe_failure(s.failure(), names)};
}

ConsoleReport::Style style_of(const FlashOptions& o, const RunSettings& settings)
{
    if (o.json)
        return ConsoleReport::Style::json;
    return settings.terminal ? ConsoleReport::Style::live : ConsoleReport::Style::plain;
}

UpdateOptions sequence_options(const FlashOptions& o, const RunInputs& inputs, const std::string& port)
{
    UpdateOptions u;
    u.PCount = 7;
    u.Com_Port = port;
    u.PFirm = !o.no_firmware;
    u.PProj = !o.no_project;
    const bool verify = o.verify || !o.no_verify;
    u.PRFirm = u.PFirm && verify;
    u.PRProj = u.PProj && verify;
    u.Par_Gen = true;
    u.Firm_File = inputs.firmware ? inputs.firmware->copy : std::string();
    u.Proj_File = inputs.image ? inputs.image->copy : std::string();
    u.mode = UpdateOptions::Mode::Automatic;
    return u;
}

ConsoleReport::Transfers transfers_of(const FlashOptions& o)
{
    const bool verify = o.verify;
    const int per_stage = verify || o.no_verify ? 1 : 2;
    return {0, o.no_firmware ? 0 : per_stage, o.no_project ? 0 : per_stage};
}

// What the report may not overwrite: every file this run reads.
std::vector<OutputFile::Input> run_files(const FlashOptions& o, const RunInputs& inputs)
{
    std::vector<OutputFile::Input> files;
    if (inputs.firmware)
        files.push_back({inputs.firmware->path, "the firmware file"});
    if (inputs.image)
        files.push_back({inputs.image->path, "the project image"});
    if (!o.no_project)
        for (const char* name : Project_Xml_Files)
            files.push_back({project_file(o.project_dir, name), "a file of the project"});
    return files;
}

// Whether the run reads the configuration section back and compares it with the project's image.
bool compares_configuration(const FlashOptions& o) { return !o.no_project && (o.verify || !o.no_verify); }

int run_updates(const FlashOptions& o, const RunInputs& inputs, std::optional<OutputFile>& report_file,
                std::ostream& out, std::ostream& err, const RunSettings& settings)
{
    const Clock::time_point run_started = Clock::now();
    ConsoleReport report(out, style_of(o, settings), o.quiet, o.ports, transfers_of(o));
    report.width = settings.terminal_width;
    std::vector<std::unique_ptr<Device>> devices;
    for (std::size_t i = 0; i < o.ports.size(); ++i) {
        devices.push_back(std::make_unique<Device>(sequence_options(o, inputs, o.ports[i]), report, i));
        Device& d = *devices.back();
        d.sequence.compare_only = o.verify;
        d.sequence.pause = settings.pause;
        // The device leaves boot mode at the reset: what lies after a project image without
        // parameters is read before it.
        if (inputs.configuration && compares_configuration(o))
            d.sequence.before_reset = [&d, &inputs, &settings] {
                d.left_params = name_parameters_left_on_device(d.sequence, *inputs.configuration, settings.pause,
                                                               [&d] { return d.stop_asked.load(); });
            };
        if (o.answer_timeout)
            d.sequence.answer_timeout
                = std::chrono::milliseconds(static_cast<std::int64_t>(*o.answer_timeout * 1000 + 0.5));
    }
    for (auto& d : devices)
        d->thread = std::thread([&d = *d, &inputs, &settings] {
            d.started = Clock::now();
            d.view.times.start(d.started);
            d.sequence.Auto_Update();
            if (inputs.configuration)
                d.named = name_configuration_mismatch(d.sequence, *inputs.configuration, settings.pause,
                                                      [&d] { return d.stop_asked.load(); });
            d.ended = Clock::now();
            d.view.times.finish(d.ended);
            d.done.store(true);
        });

    int stops = 0;
    for (int look = 0;; ++look) {
        bool all_done = true;
        for (const auto& d : devices)
            all_done = all_done && d->done.load();
        if (all_done)
            break;
        if (const int more = settings.stop_requests(); more > 0) {
            const int before = stops;
            stops += more;
            const auto how = stops >= 2 ? AutoUpdate::Stop::after_block : AutoUpdate::Stop::after_stage;
            for (auto& d : devices) {
                d->sequence.request_stop(how);
                d->stop_asked.store(true);
            }
            if (before == 0)
                report.notice("stopping: each device finishes the stage it is in (Ctrl-C again stops after the "
                              "block on the line)",
                              err);
            if (before < 2 && stops >= 2)
                report.notice("stopping after the block on the line", err);
        }
        if (look % redraw_every == 0)
            report.redraw();
        std::this_thread::sleep_for(look_step);
    }

    bool all_ok = true;
    std::vector<DeviceRecord> records;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        Device& d = *devices[i];
        d.thread.join();
        const CauseNames names{o.ports[i], o.firmware, image_path(o.project_dir)};
        Outcome result = outcome(d.sequence, names);
        std::optional<std::vector<ConfigDifference>> differences;
        if (d.named) {
            differences = d.named->differences;
            if (!d.named->remark.empty())
                result.cause.detail += "; " + d.named->remark;
        }
        if (d.left_params) {
            result = {"FAILED",
                      "PROJECT : OK, other communication parameters on the device",
                      {"mismatch", "the configuration section of " + o.ports[i] + ": " + d.left_params->remark}};
            differences = d.left_params->differences;
        }
        all_ok = all_ok && result.result == "OK";
        report.result(i, result.result, result.why, result.cause.code, result.cause.detail, differences);

        DeviceRecord r;
        r.port = o.ports[i];
        r.stable_name = stable_port_name(o.ports[i]);
        r.result = result.result;
        r.why = result.why;
        r.cause = result.cause;
        r.started = d.started;
        r.ended = d.ended;
        for (int s = 0; s < 3; ++s)
            r.stage_seconds[static_cast<std::size_t>(s)] = d.view.times.seconds(s);
        r.marker = d.sequence.marker();
        r.differences = differences;
        records.push_back(r);
    }
    report.finish();

    if (!o.report.empty()) {
        const std::string document = report_document(o, inputs, records, run_started, Clock::now());
        if (!report_file) {
            out << document << std::flush;
            return all_ok ? Exit_All_Ok : Exit_Device_Failed;
        }
        try {
            report_file->commit(document);
        } catch (const std::system_error& e) {
            // The devices are done; the record is what is missing, and a line must know it.
            err << "brevolt-update: the report " << printable_text(o.report)
                << " could not be written: " << printable_text(e.what()) << std::endl;
            return Exit_Device_Failed;
        }
    }
    return all_ok ? Exit_All_Ok : Exit_Device_Failed;
}

} // namespace

int run_flash(const FlashOptions& o, std::ostream& out, std::ostream& err, const RunSettings& settings)
{
    RunInputs inputs;
    std::vector<std::string> warnings;
    if (const auto why = inputs.prepare(o, warnings))
        return refuse_run(out, err, o.json, "file-unusable", *why);

    // The record is asked for: a line must not update a device and then lose what it received,
    // so its place and its room are taken before the first device is.
    std::optional<OutputFile> report_file;
    if (!o.report.empty() && o.report != "-") {
        try {
            report_file.emplace(o.report, o.force, run_files(o, inputs),
                                report_room(o, inputs, compares_configuration(o)));
        } catch (const OutputFile::Refused& e) {
            return refuse_run(out, err, o.json, "file-unusable",
                              "the report " + o.report + " " + e.what() + (e.taken() ? " (--force replaces it)" : ""));
        }
    }
    for (const std::string& w : warnings)
        err << "brevolt-update: warning: " << printable_text(w) << '\n';
    return run_updates(o, inputs, report_file, out, err, settings);
}
