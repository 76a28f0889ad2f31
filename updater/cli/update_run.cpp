/*
 * Parses the command line, answers help and version at once, checks the given files, and then
 * either reads a configuration or runs one update or verify per port. Each port gets a Device
 * whose AutoUpdate runs on its own thread. Meanwhile the calling thread looks every 50 ms for
 * finished devices and stop requests, and redraws the report every fourth look. Stop requests
 * escalate: the first asks each sequence to stop after its stage, a second asks it to stop after
 * the current block. Once every thread is done, they are joined in port order, each outcome is
 * reported, and the exit code says whether every device ended OK.
 */
#include "updater/cli/update_run.h"

#include "platform/version.h"
#include "updater/cli/cli_options.h"
#include "updater/cli/console_report.h"
#include "updater/cli/console_view.h"
#include "updater/cli/read_config.h"
#include "updater/sequence/status_codes.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <thread>

namespace {

constexpr std::chrono::milliseconds look_step{50};
// Counted from look 0, so the first redraw happens before the loop first sleeps.
constexpr int redraw_every = 4; // looks: the live lines are drawn five times a second

// One device's update, run on its own thread with its own view, sequence and worker.
struct Device {
    // Members are built in declaration order, so the view exists before the sequence that is
    // handed it; the view then gets its pointer back to the sequence. Devices live behind
    // unique_ptr, so these addresses stay fixed while the vector grows.
    Device(const UpdateOptions& options, ConsoleReport& report, std::size_t index)
        : view(report, index), sequence(options, view)
    {
        view.sequence = &sequence;
    }
    ConsoleView view;
    AutoUpdate sequence;
    std::thread thread;
    // Written by the device's thread after Auto_Update returns and read by the polling loop, hence
    // atomic.
    std::atomic<bool> done{false};
};

// A stage that was never used counts as not failed, like one that ended OK.
bool failed(StageCode code) { return code != StageCode::not_used && code != StageCode::ok; }

std::string label(const char* caption, const StatusLook& look) { return std::string(caption) + " : " + look.text; }

// The device's outcome as a result word and, unless OK, the reason in the updater's texts.
std::pair<std::string, std::string> outcome(const AutoUpdate& s)
{
    const StatusLook init = init_status(s.init_code());
    const StatusLook firmware = firmware_status(s.firmware_code());
    const StatusLook project = project_status(s.project_code());
    // A cut transfer is blamed on the firmware stage when that stage was writing or reading, and
    // otherwise on the project stage. For example, firmware_code writing gives "stopped during
    // FIRMWARE : …: the firmware section is only partly written".
    if (s.stopped_early()) {
        if (s.transfer_cut()) {
            const bool in_firmware = s.firmware_code() == StageCode::writing || s.firmware_code() == StageCode::reading;
            const StageCode code = in_firmware ? s.firmware_code() : s.project_code();
            const std::string where = in_firmware ? label("FIRMWARE", firmware) : label("PROJECT", project);
            const char* section = in_firmware ? "firmware" : "configuration";
            return {"INTERRUPTED",
                    code == StageCode::writing
                        ? "stopped during " + where + ": the " + section + " section is only partly written"
                        : "stopped during " + where + ": written, the read-back was not finished"};
        }
        std::string why = "stopped after " + label("INIT", init);
        // Names the last stage reached: FIRMWARE once that stage is past not_used and waiting,
        // otherwise INIT.
        if (s.firmware_code() != StageCode::not_used && s.firmware_code() != StageCode::waiting)
            why = "stopped after " + label("FIRMWARE", firmware);
        return {"INTERRUPTED", why + "; nothing after it was started"};
    }
    // After a normal end, stages are checked in order, so the earliest failure gives the reason;
    // PROJECT is the fallback without its code being checked.
    if (s.succeeded())
        return {"OK", {}};
    if (s.init_code() != InitCode::ok)
        return {"FAILED", label("INIT", init)};
    if (failed(s.firmware_code()))
        return {"FAILED", label("FIRMWARE", firmware)};
    return {"FAILED", label("PROJECT", project)};
}

int usage(std::ostream& err, const std::string& why)
{
    err << "brevolt-update: " << why << "\nTry 'brevolt-update --help'.\n";
    return Exit_Usage;
}

ConsoleReport::Style style_of(const CliOptions& o, const RunSettings& settings)
{
    if (o.json)
        return ConsoleReport::Style::json;
    return settings.terminal ? ConsoleReport::Style::live : ConsoleReport::Style::plain;
}

int run_updates(const CliOptions& o, std::ostream& out, std::ostream& err, const RunSettings& settings)
{
    ConsoleReport report(out, style_of(o, settings), o.quiet, o.ports);
    std::vector<std::unique_ptr<Device>> devices;
    for (std::size_t i = 0; i < o.ports.size(); ++i) {
        devices.push_back(std::make_unique<Device>(sequence_options(o, o.ports[i]), report, i));
        // The verify command runs the same sequence with compare_only set.
        devices.back()->sequence.compare_only = o.command == CliOptions::Command::verify;
        devices.back()->sequence.pause = settings.pause;
    }
    for (auto& d : devices)
        d->thread = std::thread([&d = *d] {
            d.sequence.Auto_Update();
            d.done.store(true);
        });

    int stops = 0;
    for (int look = 0;; ++look) {
        bool all_done = true;
        for (const auto& d : devices)
            all_done = all_done && d->done.load();
        if (all_done)
            break;
        // The count returned is added to stops, and the stop is sent to every device again. One
        // request gives stops 1 and after_stage. A second gives 2, after_block, and the second
        // message once. Two arriving in one look print both messages.
        if (const int more = settings.stop_requests(); more > 0) {
            const int before = stops;
            stops += more;
            const auto how = stops >= 2 ? AutoUpdate::Stop::after_block : AutoUpdate::Stop::after_stage;
            for (auto& d : devices)
                d->sequence.request_stop(how);
            if (before == 0)
                err << "brevolt-update: stopping: each device finishes the stage it is in (Ctrl-C again stops "
                       "after the block on the line)"
                    << std::endl;
            if (before < 2 && stops >= 2)
                err << "brevolt-update: stopping after the block on the line" << std::endl;
        }
        if (look % redraw_every == 0)
            report.redraw();
        std::this_thread::sleep_for(look_step);
    }

    bool all_ok = true;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        // Every done flag is already true here, so each join only waits for its thread to return
        // from the lambda.
        devices[i]->thread.join();
        const auto [result, why] = outcome(devices[i]->sequence);
        all_ok = all_ok && result == "OK";
        report.result(i, result, why);
    }
    // One last redraw so the live view shows the results just reported.
    report.redraw();
    return all_ok ? Exit_All_Ok : Exit_Device_Failed;
}

} // namespace

int run_brevolt_update(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                       const RunSettings& settings)
{
    // Help wins over version, and both win over a parse error.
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
        return usage(err, parsed.error);
    const CliOptions& o = *parsed.options;

    std::vector<std::string> warnings;
    // A returned reason ends the run as a usage error before any warning is printed.
    if (const auto why = check_cli_files(o, warnings))
        return usage(err, *why);
    for (const std::string& w : warnings)
        err << "brevolt-update: warning: " << w << '\n';

    // Reading a configuration uses its own report and no device threads.
    if (o.command == CliOptions::Command::read_config) {
        ConsoleReport report(out, o.json ? ConsoleReport::Style::json : ConsoleReport::Style::plain, o.quiet, o.ports);
        return read_config(o, report, settings) ? Exit_All_Ok : Exit_Device_Failed;
    }
    return run_updates(o, out, err, settings);
}
