#include "updater/cli/flash_command.h"

#include "platform/message_text.h"
#include "platform/output_file.h"
#include "updater/cli/brevolt_update.h"
#include "updater/cli/console_report.h"
#include "updater/cli/device_record.h"
#include "updater/cli/device_runner.h"
#include "updater/cli/device_update.h"
#include "updater/cli/run_inputs.h"
#include "updater/cli/run_trace.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <memory>
#include <ostream>
#include <system_error>

namespace {

using Clock = std::chrono::system_clock;

// The run's record, when one is asked for: written whole again as each device ends, so that a
// run killed meanwhile leaves the devices it had finished; on standard output only at the end.
class RunRecord {
public:
    RunRecord(const FlashOptions& o, const RunInputs& inputs, std::optional<OutputFile>& file, std::ostream& out,
              std::ostream& err)
        : o_(o), inputs_(inputs), file_(file), out_(out), err_(err), records_(o.ports.size())
    {
    }

    // The first document, before any device is touched: a run killed before its first device
    // ends leaves a record that it began.
    void begin()
    {
        if (file_)
            write(std::nullopt);
    }

    void device_ended(std::size_t i, DeviceRecord record)
    {
        records_[i] = std::move(record);
        if (file_)
            write(std::nullopt);
    }

    // The last document; false when it could not be written.
    bool finish()
    {
        if (o_.report.empty())
            return true;
        if (!file_) {
            out_ << document(Clock::now()) << std::flush;
            return true;
        }
        return write(Clock::now());
    }

private:
    std::string document(std::optional<Clock::time_point> ended) const
    {
        // The devices that have ended, in the order of the ports.
        std::vector<DeviceRecord> done;
        for (const auto& r : records_)
            if (r)
                done.push_back(*r);
        return report_document(o_, inputs_, done, started_, ended);
    }

    bool write(std::optional<Clock::time_point> ended)
    {
        try {
            if (ended)
                file_->commit(document(ended));
            else
                file_->put(document(ended));
            return true;
        } catch (const std::system_error& e) {
            // The devices go on, and the next device's end tries again; the record is what is
            // missing, and a line must know it.
            err_ << "brevolt-update: the report " << printable_text(o_.report)
                 << " could not be written: " << printable_text(e.what()) << std::endl;
            return false;
        }
    }

    const FlashOptions& o_;
    const RunInputs& inputs_;
    std::optional<OutputFile>& file_;
    std::ostream& out_;
    std::ostream& err_;
    const Clock::time_point started_ = Clock::now();
    std::vector<std::optional<DeviceRecord>> records_;
};

// The run's last line: "2 of 3 OK; /dev/ttyUSB1 mismatch, /dev/ttyUSB2 port-lost".
std::string summary_text(const std::vector<DeviceRecord>& ended, int ok)
{
    std::string text = std::to_string(ok) + " of " + std::to_string(ended.size()) + " OK";
    std::string failed;
    for (const DeviceRecord& r : ended)
        if (r.result != "OK")
            failed += (failed.empty() ? "" : ", ") + r.port + " " + std::string(cause_word(r.cause.code));
    return failed.empty() ? text : text + "; " + failed;
}

int run_updates(const FlashOptions& o, const RunInputs& inputs, std::optional<OutputFile>& report_file,
                LinkTrace* trace, std::ostream& out, std::ostream& err, const RunSettings& settings)
{
    RunRecord record(o, inputs, report_file, out, err);
    ConsoleReport report(out, style_of(o, settings), o.quiet, o.ports, transfers_of(o));
    report.width = settings.terminal_width;
    std::vector<std::unique_ptr<DeviceUpdate>> devices;
    std::vector<DeviceJob*> jobs;
    for (std::size_t i = 0; i < o.ports.size(); ++i) {
        devices.push_back(std::make_unique<DeviceUpdate>(o, inputs, settings, report, i, o.ports[i], trace));
        jobs.push_back(devices.back().get());
    }
    std::vector<DeviceRecord> ended; // in the order the devices ended
    int ok = 0;
    DeviceRunnerView view;
    view.stop_requests = settings.stop_requests;
    view.redraw = [&report] { report.redraw(); };
    view.notice = [&report, &err](const std::string& text) { report.notice(text, err); };
    view.ended = [&](std::size_t i) {
        const DeviceRecord& r = ended.emplace_back(devices[i]->record());
        ok += r.result == "OK" ? 1 : 0;
        // On the disk before it is on the screen: a result seen is a result kept.
        record.device_ended(i, r);
        report.result(i, r.result, r.why, r.cause.code, r.cause.detail, r.differences, r.next);
    };
    record.begin();
    run_devices(jobs, view);

    report.finish();
    if (o.ports.size() > 1 || o.json)
        report.summary(summary_text(ended, ok), ok, static_cast<int>(ended.size()));
    if (!record.finish())
        return Exit_Device_Failed;
    return ok == static_cast<int>(ended.size()) ? Exit_All_Ok : Exit_Device_Failed;
}

int run_flash_options(const FlashOptions& o, std::ostream& out, std::ostream& err, const RunSettings& settings)
{
    RunInputs inputs;
    std::vector<std::string> warnings;
    if (const auto problem = inputs.prepare(o, warnings))
        return refuse_run(out, err, o.json, problem->cause, problem->why, problem->differences);

    // The record is asked for: a line must not update a device and then lose what it received,
    // so its place and its room are taken before the first device is.
    std::optional<OutputFile> report_file;
    if (!o.report.empty() && o.report != "-") {
        try {
            report_file.emplace(o.report, o.force, inputs.files_read(o),
                                report_room(o, inputs, compares_configuration(o)));
        } catch (const OutputFile::Refused& e) {
            return refuse_run(out, err, o.json, Cause::file_unusable,
                              "the report " + o.report + " " + e.what() + (e.taken() ? " (--force replaces it)" : ""));
        }
    }
    std::optional<RunTrace> trace;
    if (const auto why = open_trace(trace, o.trace, o.force, true, inputs.files_read(o)))
        return refuse_run(out, err, o.json, Cause::file_unusable, *why);
    for (const std::string& w : warnings)
        err << "brevolt-update: warning: " << printable_text(w) << '\n';
    const int status = run_updates(o, inputs, report_file, trace->link(), out, err, settings);
    // Every device's port is closed by now: the trace holds all they sent and received.
    return trace->finish(status, err);
}

// What the parser fills for flash and verify: their options, and the answer timeout as typed.
struct FlashLine {
    FlashOptions o;
    std::string answer_timeout;
};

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

// What flash and verify both take, in the order the parser is given them.
void shared_options(FlashLine& l, OptionSink& sink)
{
    FlashOptions& o = l.o;
    sink.flag("--json", o.json);
    sink.ports(o.ports);
    sink.flag("-q,--quiet", o.quiet);
    sink.value("--project", o.project_dir);
    sink.value("--firmware", o.firmware);
    sink.flag("--no-firmware", o.no_firmware);
    sink.flag("--no-project", o.no_project);
    sink.value("--report", o.report);
    sink.value("--answer-timeout", l.answer_timeout);
    sink.flag("--image-as-is", o.image_as_is);
    RunTrace::add_option(o.trace, sink);
}

void flash_options(FlashLine& l, OptionSink& sink)
{
    shared_options(l, sink);
    sink.flag("--no-verify", l.o.no_verify);
    sink.flag("--force", l.o.force);
}

void verify_options(FlashLine& l, OptionSink& sink)
{
    l.o.verify = true;
    shared_options(l, sink);
    sink.flag("--force", l.o.force);
}

std::optional<std::string> check_flash(FlashLine& l, const OptionGiven& given)
{
    FlashOptions& o = l.o;
    if (given("--answer-timeout")) {
        o.answer_timeout = seconds_of(l.answer_timeout);
        if (!o.answer_timeout || *o.answer_timeout < 0.1 || *o.answer_timeout > 3600)
            return "--answer-timeout takes seconds from 0.1 to 3600, not '" + l.answer_timeout + "'";
    }
    if (auto why = ports_problem(o.ports))
        return why;
    const bool firmware_given = given("--firmware");
    const bool project_given = given("--project");
    if ((firmware_given && o.firmware.empty()) || (project_given && o.project_dir.empty()))
        return (firmware_given && o.firmware.empty() ? "--firmware" : "--project") + std::string(" needs a value");
    if (firmware_given && o.no_firmware)
        return "--firmware and --no-firmware contradict each other";
    if (project_given && o.no_project)
        return "--project and --no-project contradict each other";
    if (o.image_as_is && o.no_project)
        return "--image-as-is and --no-project contradict each other";
    if (o.no_firmware && o.no_project)
        return "--no-firmware and --no-project leave nothing to do";
    if (!o.no_firmware && !firmware_given)
        return "--firmware FILE is needed (or --no-firmware)";
    if (!o.no_project && !project_given)
        return "--project PROJECT_DIR is needed (or --no-project)";
    if (given("--report") && o.report.empty())
        return "--report needs a file";
    if (auto why = RunTrace::check(o.trace, given))
        return why;
    if (!o.trace.empty() && o.trace == o.report)
        return "--trace and --report name the same file";
    return std::nullopt;
}

int run_flash(const FlashLine& l, std::ostream& out, std::ostream& err, const RunSettings& settings)
{
    return run_flash_options(l.o, out, err, settings);
}

} // namespace

Command flash_command()
{
    return describe_command<FlashLine>(
        {"flash", "flash PORT... --firmware FILE --project PROJECT_DIR [OPTION]...",
         "check the device marker, write FILE into the firmware section and\n"
         "PROJECT_DIR/bin/bank.bin into the configuration section, read each back\n"
         "and compare (not with --no-verify)",
         "Options of flash and verify:\n"
         "  --no-firmware            leave the firmware section alone; --firmware is not needed\n"
         "  --no-project             leave the configuration section alone; --project is not\n"
         "                           needed\n"
         "  --no-verify              (flash) write without reading back and comparing\n"
         "  --report FILE            one JSON document with a record per device, in a new file\n"
         "                           put in place again as each device ends (or - for standard\n"
         "                           output, after the run)\n"
         "  --force                  replace the report FILE (and the trace FILE) when it exists\n"
         "  --answer-timeout SECONDS\n"
         "                           give up a block after that long without an answer, per\n"
         "                           try (default: 11 s)\n"
         "  --image-as-is            take PROJECT_DIR/bin/bank.bin as it is, even when the\n"
         "                           project's files give another image (a warning names\n"
         "                           what differs); without it such a run is refused\n"
             + std::string(RunTrace::option_help),
         flash_options, check_flash, run_flash});
}

Command verify_command()
{
    // Its options are flash's but --no-verify: flash's block of the usage names them.
    return describe_command<FlashLine>({"verify",
                                        "verify PORT... --firmware FILE --project PROJECT_DIR [OPTION]...",
                                        "read back and compare the same, writing nothing; a configuration that\n"
                                        "differs is named field by field and row by row, project -> device",
                                        {},
                                        verify_options,
                                        check_flash,
                                        run_flash});
}
