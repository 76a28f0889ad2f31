/*
 * Sets up and runs one device's update as a DeviceJob. The constructor turns the flash options
 * into the sequence's options, gives it the firmware and image bytes, and hooks the parameter
 * check in before the reset. run() drives the sequence on the device's own thread, then names any
 * configuration differences. stop() comes from the runner's thread and sets a flag that the naming
 * steps poll. record() must wait until run() has returned; it folds the sequence's codes, the
 * named differences and the stage times into a DeviceRecord.
 */
#include "updater/cli/device_update.h"

#include "platform/port_info.h"
#include "project/project_layout.h"
#include "updater/cli/brevolt_update.h"
#include "updater/cli/flash_command.h"
#include "updater/cli/run_inputs.h"
#include "updater/sequence/failure_cause.h"
#include "updater/sequence/run_summary.h"
#include "updater/sequence/status_codes.h"

namespace {

// record() gives this instead of next_step whenever left_params_ is set.
const char* const Parameters_Left_Step
    = "The device keeps communication parameters its project does not give (the DIFFERS line): save the "
      "project's Set Communication, build its image again (\"Update Device\") and flash it again.";

// Only not_used and ok are clean, so a stage left at waiting, writing or reading also counts as
// failed.
bool failed(StageCode code) { return code != StageCode::not_used && code != StageCode::ok; }

// A caption "PROJECT" and a look whose text is "OK" give "PROJECT : OK".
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
    // A stop is checked before success, so a run asked to stop never reports OK here.
    if (s.stopped_early()) {
        std::string why;
        // A cut transfer is placed in the firmware stage when its code is writing or reading,
        // otherwise in the project stage; writing means the section is partly written, and
        // anything else means only the read-back was cut.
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
            // It starts from INIT and moves to FIRMWARE once that stage got past not_used and
            // waiting; the project stage is never named because it was not started.
            if (s.firmware_code() != StageCode::not_used && s.firmware_code() != StageCode::waiting)
                why = "stopped after " + label("FIRMWARE", firmware);
            why += "; nothing after it was started";
        }
        return {"INTERRUPTED", why, {Cause::interrupted, "the run on " + names.port + " was asked to stop: " + why}};
    }
    if (s.succeeded())
        return {"OK", {}, {}};
    // The first failing stage is named: INIT first, then FIRMWARE, and PROJECT when both passed.
    std::string why = label("PROJECT", project);
    if (s.init_code() != InitCode::ok)
        why = label("INIT", init);
    else if (failed(s.firmware_code()))
        why = label("FIRMWARE", firmware);
    return {"FAILED", why, describe_failure(s.failure(), names)};
}

UpdateOptions sequence_options(const FlashOptions& o, const RunInputs& inputs, const std::string& port)
{
    UpdateOptions u;
    u.PCount = 7;
    u.Com_Port = port;
    u.PFirm = !o.no_firmware;
    u.PProj = !o.no_project;
    // Read-back is on unless no_verify is given alone: neither flag gives true, and both flags
    // give true too.
    const bool verify = o.verify || !o.no_verify;
    u.PRFirm = u.PFirm && verify;
    u.PRProj = u.PProj && verify;
    u.Par_Gen = true;
    // The sequence is given the bytes read from these (prepared_device), and reads no file.
    u.Firm_File = inputs.firmware ? inputs.firmware->path : std::string();
    u.Proj_File = inputs.image ? inputs.image->path : std::string();
    u.mode = UpdateOptions::Mode::Automatic;
    return u;
}

} // namespace

bool compares_configuration(const FlashOptions& o) { return !o.no_project && (o.verify || !o.no_verify); }

ConsoleReport::Style style_of(const FlashOptions& o, const RunSettings& settings)
{
    if (o.json)
        return ConsoleReport::Style::json;
    return settings.terminal ? ConsoleReport::Style::live : ConsoleReport::Style::plain;
}

ConsoleReport::Transfers transfers_of(const FlashOptions& o)
{
    // A stage makes one transfer when it only compares (verify) or only writes (no_verify), and
    // two otherwise. The defaults give {0, 2, 2}, and --no-firmware --verify gives {0, 0, 1}.
    const int per_stage = o.verify || o.no_verify ? 1 : 2;
    return {0, o.no_firmware ? 0 : per_stage, o.no_project ? 0 : per_stage};
}

// view_ is declared before sequence_, so it is built first and sequence_ can hold it; swapping the
// two members would hand the sequence an unbuilt view.
DeviceUpdate::DeviceUpdate(const FlashOptions& o, const RunInputs& inputs, const RunSettings& settings,
                           ConsoleReport& report, std::size_t index, const std::string& port, LinkTrace* trace)
    : options_(o), inputs_(inputs), settings_(settings), port_(port), view_(report, index),
      sequence_(sequence_options(o, inputs, port), view_)
{
    view_.sequence = &sequence_;
    sequence_.compare_only = o.verify;
    if (inputs.firmware)
        sequence_.give_bytes(Firmware_Section.number, inputs.firmware->bytes);
    if (inputs.image)
        sequence_.give_bytes(Configuration_Section.number, inputs.image->bytes);
    sequence_.pause = settings.pause;
    sequence_.trace = trace;
    // The device leaves boot mode at the reset: what lies after a project image without
    // parameters is read before it.
    if (inputs.configuration && compares_configuration(o))
        sequence_.before_reset = [this] {
            left_params_ = name_parameters_left_on_device(sequence_, *inputs_.configuration, settings_.pause,
                                                          [this] { return stop_asked_.load(); });
        };
    // Seconds become whole milliseconds rounded to the nearest: 1.2345 s gives 1234.5 + 0.5, which
    // becomes 1235 ms.
    if (o.answer_timeout)
        sequence_.answer_timeout = std::chrono::milliseconds(static_cast<std::int64_t>(*o.answer_timeout * 1000 + 0.5));
}

void DeviceUpdate::run()
{
    started_ = Clock::now();
    view_.times.start(started_);
    sequence_.Auto_Update();
    // This runs whenever a configuration is given, after the sequence has returned, including
    // after a stop or a failure.
    if (inputs_.configuration)
        named_ = name_configuration_mismatch(sequence_, *inputs_.configuration, settings_.pause,
                                             [this] { return stop_asked_.load(); });
    ended_ = Clock::now();
    // finish closes a stage that was cut off, so a stopped stage still gets a time.
    view_.times.finish(ended_);
}

void DeviceUpdate::stop(AutoUpdate::Stop how)
{
    sequence_.request_stop(how);
    stop_asked_.store(true);
}

DeviceRecord DeviceUpdate::record() const
{
    const CauseNames names{port_, options_.firmware, image_path(options_.project_dir)};
    Outcome result = outcome(sequence_, names);
    std::optional<std::vector<ConfigDifference>> differences;
    // The remark goes into the cause's sentence, even when the result is OK.
    if (named_) {
        differences = named_->differences;
        if (!named_->remark.empty())
            result.cause.detail += "; " + named_->remark;
    }
    // Leftover parameters override every earlier outcome: even a sequence that succeeded becomes
    // FAILED with a mismatch cause.
    if (left_params_) {
        result = {"FAILED",
                  "PROJECT : OK, other communication parameters on the device",
                  {Cause::mismatch, "the configuration section of " + port_ + ": " + left_params_->remark}};
        differences = left_params_->differences;
    }
    DeviceRecord r;
    // The sequence succeeded, but the converter takes parameters the project does not give: the
    // closing step would tell the user to put it to work.
    r.next = left_params_ ? std::string(Parameters_Left_Step) : next_step(sequence_);
    r.port = port_;
    r.stable_name = stable_port_name(port_);
    r.result = result.result;
    r.why = result.why;
    r.cause = result.cause;
    r.started = started_;
    r.ended = ended_;
    // Stages 0 to 2 are init, firmware and project; a stage that did not run keeps no value.
    for (int s = 0; s < 3; ++s)
        r.stage_seconds[static_cast<std::size_t>(s)] = view_.times.seconds(s);
    r.marker = sequence_.marker();
    r.differences = differences;
    return r;
}
