#include "updater/cli/station_command.h"

#include "platform/appended_file.h"
#include "platform/message_text.h"
#include "updater/cli/brevolt_update.h"
#include "updater/cli/console_report.h"
#include "updater/cli/device_record.h"
#include "updater/cli/device_runner.h"
#include "updater/cli/device_update.h"
#include "updater/cli/flash_command.h"
#include "updater/cli/run_inputs.h"
#include "updater/sequence/device_session.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <ostream>
#include <system_error>

namespace {

struct StationLine {
    FlashOptions o;
    std::string log; // --log FILE
};

// How often an empty port is asked whether a converter has come, or a served one whether it is
// still there; each look opens the port afresh, as a converter put in is a new line.
constexpr std::chrono::milliseconds look_every{500};

// The shift log, shared by the ports: a line for each device as it ends, on the disk before
// the next device begins.
class ShiftLog {
public:
    ShiftLog(AppendedFile file, const std::string& path, std::ostream& err)
        : file_(std::move(file)), path_(path), err_(err)
    {
    }
    // False once the log could not be written: the station then stops taking devices.
    bool add(const DeviceRecord& record)
    {
        std::lock_guard lock(mutex_);
        if (failed_)
            return false;
        try {
            file_.append(record_json(record) + "\n");
            return true;
        } catch (const std::system_error& e) {
            err_ << "brevolt-update: the shift log " << printable_text(path_)
                 << " could not be written: " << printable_text(e.what()) << "; no more devices are taken" << std::endl;
            failed_ = true;
            return false;
        }
    }
    bool failed() const
    {
        std::lock_guard lock(mutex_);
        return failed_;
    }

private:
    AppendedFile file_;
    std::string path_;
    std::ostream& err_;
    mutable std::mutex mutex_;
    bool failed_ = false;
};

// One port of the station, a device at a time.
class StationPort : public DeviceJob {
public:
    StationPort(const FlashOptions& o, const RunInputs& inputs, const RunSettings& settings, ConsoleReport& report,
                ShiftLog& log, std::atomic<bool>& log_lost, std::size_t index)
        : o_(o), inputs_(inputs), settings_(settings), report_(report), log_(log), log_lost_(log_lost), index_(index),
          port_(o.ports[index])
    {
    }

    void run() override
    {
        while (taking()) {
            report_.station(index_, "waiting for a converter in boot mode", done_, failed_);
            if (!wait_for(true))
                break;
            report_.station(index_, "", done_, failed_);
            const DeviceRecord record = update();
            ++done_;
            failed_ += record.result == "OK" ? 0 : 1;
            all_ok_ = all_ok_ && record.result == "OK";
            // In the log before on the screen: a result seen is a result kept.
            if (!log_.add(record))
                log_lost_.store(true);
            report_.result(index_, record.result, record.why, record.cause.code, record.cause.detail,
                           record.differences, record.next);
            if (record.result == "INTERRUPTED")
                break;
            // A device stays what it was until it is taken away: a failed one is not taken again.
            report_.station(index_, record.result + ": take the converter away", done_, failed_);
            if (!wait_for(false))
                break;
        }
        report_.station(index_, "stopped", done_, failed_);
    }

    // The first request lets the device in progress finish and takes no other; the second
    // stops it after the block on the line.
    void stop(AutoUpdate::Stop how) override
    {
        stopping_.store(true);
        std::lock_guard lock(mutex_);
        if (how == AutoUpdate::Stop::after_block && current_)
            current_->stop(how);
        hard_stop_ = hard_stop_ || how == AutoUpdate::Stop::after_block;
    }

    bool all_ok() const { return all_ok_; }

private:
    bool taking() const { return !stopping_.load() && !log_lost_.load(); }

    // Waits until a converter answers the marker read (present) or none does (!present);
    // false when the station stopped meanwhile.
    bool wait_for(bool present)
    {
        while (taking()) {
            if (answers() == present)
                return true;
            for (auto waited = std::chrono::milliseconds(0); waited < look_every && taking(); waited += look_step)
                settings_.pause(look_step);
        }
        return false;
    }

    // Whether a converter in boot mode answers on the port now.
    bool answers() const
    {
        DeviceSession session(port_);
        const auto step = [this] { settings_.pause(std::chrono::milliseconds(10)); };
        if (!session.open(settings_.pause, std::chrono::milliseconds(0)))
            return false;
        return session.check_marker(step).answered;
    }

    DeviceRecord update()
    {
        auto device = std::make_unique<DeviceUpdate>(o_, inputs_, settings_, report_, index_, port_);
        {
            std::lock_guard lock(mutex_);
            current_ = device.get();
            if (hard_stop_)
                device->stop(AutoUpdate::Stop::after_block);
        }
        device->run();
        std::lock_guard lock(mutex_);
        current_ = nullptr;
        return device->record();
    }

    static constexpr std::chrono::milliseconds look_step{50};

    const FlashOptions& o_;
    const RunInputs& inputs_;
    const RunSettings& settings_;
    ConsoleReport& report_;
    ShiftLog& log_;
    std::atomic<bool>& log_lost_;
    std::size_t index_;
    std::string port_;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    DeviceUpdate* current_ = nullptr;
    bool hard_stop_ = false;
    int done_ = 0;
    int failed_ = 0;
    bool all_ok_ = true;
};

void station_options(StationLine& l, OptionSink& sink)
{
    sink.flag("--json", l.o.json);
    sink.ports(l.o.ports);
    sink.value("--firmware", l.o.firmware);
    sink.value("--project", l.o.project_dir);
    sink.value("--log", l.log);
}

std::optional<std::string> check_station(StationLine& l, const OptionGiven& given)
{
    if (auto why = ports_problem(l.o.ports))
        return why;
    for (const char* option : {"--firmware", "--project", "--log"})
        if (!given(option))
            return std::string(option) + " is needed";
    if (l.o.firmware.empty() || l.o.project_dir.empty() || l.log.empty())
        return std::string(l.o.firmware.empty()          ? "--firmware"
                               : l.o.project_dir.empty() ? "--project"
                                                         : "--log")
            + " needs a value";
    return std::nullopt;
}

int run_station(const StationLine& l, std::ostream& out, std::ostream& err, const RunSettings& settings)
{
    const FlashOptions& o = l.o;
    RunInputs inputs;
    std::vector<std::string> warnings;
    if (const auto problem = inputs.prepare(o, warnings))
        return refuse_run(out, err, o.json, problem->cause, problem->why, problem->differences);
    std::optional<ShiftLog> log;
    try {
        log.emplace(AppendedFile(l.log, inputs.files_read(o)), l.log, err);
    } catch (const OutputFile::Refused& e) {
        return refuse_run(out, err, o.json, Cause::file_unusable, "the shift log " + l.log + " " + e.what());
    }
    for (const std::string& w : warnings)
        err << "brevolt-update: warning: " << printable_text(w) << '\n';

    ConsoleReport report(out, style_of(o, settings), false, o.ports, transfers_of(o));
    report.width = settings.terminal_width;
    std::atomic<bool> log_lost{false};
    std::vector<std::unique_ptr<StationPort>> ports;
    std::vector<DeviceJob*> jobs;
    for (std::size_t i = 0; i < o.ports.size(); ++i) {
        ports.push_back(std::make_unique<StationPort>(o, inputs, settings, report, *log, log_lost, i));
        jobs.push_back(ports.back().get());
    }
    DeviceRunnerView view;
    view.stop_requests = settings.stop_requests;
    view.redraw = [&report] { report.redraw(); };
    view.notice = [&report, &err](const std::string& text) { report.notice(text, err); };
    view.first_stop_notice
        = "stopping: each port finishes the device it updates and takes no other (Ctrl-C again stops after the "
          "block on the line)";
    run_devices(jobs, view);
    report.finish();
    if (log->failed())
        return Exit_Device_Failed;
    for (const auto& port : ports)
        if (!port->all_ok())
            return Exit_Device_Failed;
    return Exit_All_Ok;
}

} // namespace

Command station_command()
{
    return describe_command<StationLine>(
        {"station", "station PORT... --firmware FILE --project PROJECT_DIR --log FILE [--json]",
         "run a production shift until stopped: on each port, wait for a converter\n"
         "in boot mode, flash and verify it, add its record to the shift log FILE\n"
         "(one JSON line a device), wait until it is taken away, and again",
         "Options of station:\n"
         "  --log FILE               the shift log: a JSON line for each device as it ends,\n"
         "                           on the disk before the next; an existing FILE is added to\n",
         station_options, check_station, run_station});
}
