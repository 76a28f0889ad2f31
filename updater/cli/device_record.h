#pragma once

#include "project/config_diff.h"
#include "updater/cli/console_report.h"
#include "updater/sequence/failure_cause.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct FlashOptions;
class RunInputs;

// How long each stage of one device took, from the texts its labels show: a stage runs from
// the end of the stage before it (the first from the start) until its label shows how it
// ended. A stage that did not run (not asked, or never reached) has no time.
class StageTimes {
public:
    using Clock = std::chrono::system_clock;

    void start(Clock::time_point when);
    void update(const ConsoleReport::Texts& texts, Clock::time_point when);
    // Closes a stage cut off before its label showed an end.
    void finish(Clock::time_point when);
    std::optional<double> seconds(int stage) const;

private:
    std::array<std::optional<Clock::time_point>, 3> begin_;
    std::array<std::optional<Clock::time_point>, 3> end_;
    ConsoleReport::Texts texts_;
};

// What a production line keeps of one device's run.
struct DeviceRecord {
    std::string port;
    std::string stable_name; // its /dev/serial/by-id name, when it has one
    std::string result; // OK, FAILED or INTERRUPTED
    std::string why; // the stage text that failed
    FailureCause cause;
    std::chrono::system_clock::time_point started;
    std::chrono::system_clock::time_point ended;
    std::array<std::optional<double>, 3> stage_seconds; // init, firmware, project
    std::optional<std::uint32_t> marker;
    // When its configuration read back differed from the project's: what differs, by name.
    std::optional<std::vector<ConfigDifference>> differences;
    // What the device holds now and what to do with it.
    std::string next;
};

// The version of the report's fields (docs/brevolt-update.md).
inline constexpr int Report_Schema = 3;

// The most bytes report_document can write for this run, known before any device is touched:
// the run's own fields as they stand, and for each port the largest record it can get, with the
// most differences a configuration section can give against the project's image when they are
// named (names_differences).
std::size_t report_room(const FlashOptions& options, const RunInputs& inputs, bool names_differences);

// The --report document: the run (command, program version, its ports, times, the files
// written or verified with their size and SHA-256) and a record per device that has ended, in
// the order they ended, as one JSON object. ended is nothing while devices still work: the
// document is written again as each one ends.
std::string report_document(const FlashOptions& options, const RunInputs& inputs,
                            const std::vector<DeviceRecord>& devices, std::chrono::system_clock::time_point started,
                            std::optional<std::chrono::system_clock::time_point> ended);

// One device's record as the report holds it, a JSON object.
std::string record_json(const DeviceRecord& record);
