#pragma once

#include "updater/cli/console_report.h"
#include "updater/cli/console_view.h"
#include "updater/cli/device_record.h"
#include "updater/cli/device_runner.h"
#include "updater/sequence/auto_update.h"
#include "updater/sequence/configuration_mismatch.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

struct FlashOptions;
class RunInputs;
struct RunSettings;
class LinkTrace;

// One device's update as flash and verify run it (and the station, a device at a time): its
// own view, sequence and worker, run on its own thread, then its record.
class DeviceUpdate : public DeviceJob {
public:
    using Clock = std::chrono::system_clock;

    // The device on port, shown as the report's line `index`, its sequence set as the options
    // ask, not started yet; its line's frames and answers go into trace when there is one.
    DeviceUpdate(const FlashOptions& o, const RunInputs& inputs, const RunSettings& settings, ConsoleReport& report,
                 std::size_t index, const std::string& port, LinkTrace* trace = nullptr);

    void run() override;
    void stop(AutoUpdate::Stop how) override;

    // What the run did, once run() has returned: the result, its cause, what the device holds
    // now and what to do with it.
    DeviceRecord record() const;

private:
    const FlashOptions& options_;
    const RunInputs& inputs_;
    const RunSettings& settings_;
    std::string port_;
    ConsoleView view_;
    AutoUpdate sequence_;
    std::atomic<bool> stop_asked_{false};
    // What differs by name, when the configuration read back differed from the project's.
    std::optional<NamedMismatch> named_;
    // Communication parameters the device holds after a project image that has none.
    std::optional<NamedMismatch> left_params_;
    Clock::time_point started_;
    Clock::time_point ended_;
};

// Whether the run reads the configuration section back and compares it with the project's image.
bool compares_configuration(const FlashOptions& o);

// How the devices' lines are shown: JSON lines, live lines on a terminal, or plain lines.
ConsoleReport::Style style_of(const FlashOptions& o, const RunSettings& settings);

// The transfers each stage of a device makes as the options ask (a write and its read-back).
ConsoleReport::Transfers transfers_of(const FlashOptions& o);
