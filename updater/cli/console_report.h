#pragma once

#include "platform/cause.h"
#include "project/config_diff.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// What brevolt-update shows of its devices, in one of three styles: a live line per device on
// a terminal, plain lines as stages change, or one JSON object per line. Safe to call from each
// device's thread; nothing here waits on a device.
class ConsoleReport {
public:
    enum class Style { live, plain, json };
    using Texts = std::array<std::string, 3>; // init, firmware, project
    // How many transfers each stage makes for every device (init, firmware, project): a write
    // and its read-back are two, so a stage's progress runs through both without going back.
    using Transfers = std::array<int, 3>;

    // The version of the JSON objects' fields (docs/brevolt-update.md).
    static constexpr int Json_Schema = 4;

    ConsoleReport(std::ostream& out, Style style, bool quiet, std::vector<std::string> ports,
                  Transfers transfers = {0, 1, 1});

    void status(std::size_t device, const Texts& texts);
    // A transfer's progress: percent as the updater's bar shows it, bytes moved of the range.
    void progress(std::size_t device, int percent, std::uint64_t done, std::uint64_t total, double bytes_per_second);
    // The device's end, told as it comes: result "OK", "FAILED" or "INTERRUPTED"; why (the stage
    // text), cause (its code) and detail (its sentence) when not OK; when its configuration read
    // back differed from the project's, what differs by name (project -> device); and next, what
    // the device holds now and what to do with it.
    void result(std::size_t device, const std::string& result, const std::string& why, Cause cause = Cause::none,
                const std::string& detail = {},
                const std::optional<std::vector<ConfigDifference>>& differences = std::nullopt,
                const std::string& next = {});
    // A station's port between devices: state says what it waits for ("waiting for a
    // converter in boot mode"), or is empty as a device begins; done and failed count the
    // shift's devices on it. The line starts afresh for the next device.
    void station(std::size_t device, const std::string& state, int done, int failed);
    // The run's last line: how many devices ended OK, and the cause of each that did not
    // ("2 of 3 OK; /dev/ttyUSB1 mismatch, /dev/ttyUSB2 port-lost").
    void summary(const std::string& text, int ok, int devices);
    // A line of its own about a device that is not a stage (read-config's files).
    void note(std::size_t device, const std::string& text);
    // The block a transfer is trying again ("No answer from the device: block at 0x004080, try 3
    // of 5, since 12:34:56"), "" once none is: in the live line beside the bar, a line of its own
    // in the other styles.
    void retry(std::size_t device, const std::string& text);
    // A message about the whole run (stopping): shown under the live lines on a terminal, on
    // err otherwise.
    void notice(const std::string& text, std::ostream& err);

    // Draws the live lines again (the live style only); the caller paces it.
    void redraw();
    // Draws the live lines a last time.
    void finish();

    // The terminal's width in columns, asked at each redraw of the live lines.
    std::function<int()> width = [] { return 80; };
    // The clock of the JSON objects' times.
    std::function<std::chrono::system_clock::time_point()> now = [] { return std::chrono::system_clock::now(); };

private:
    struct Line {
        std::string port;
        std::string shown; // the port as text shows it: a control character in its name is escaped
        Texts texts;
        bool started = false;
        int percent = 0; // of the running transfer
        int stage_percent = 0; // of the running stage, never lower than before within it
        int stage = 0; // the stage that stage_percent belongs to
        std::uint64_t done = 0;
        std::uint64_t total = 0;
        double rate = 0;
        std::string result;
        std::string why;
        std::string retry; // the block tried again, while one is
        std::string idle; // a station's port between devices: what it waits for
        std::string tally; // a station's port: its count of the shift
    };

    void emit_json(const Line& line, const char* stage, const std::string& state, const std::string& result,
                   const std::string& why, Cause cause, const std::string& detail,
                   const std::optional<std::vector<ConfigDifference>>& differences = std::nullopt,
                   const std::string& next = {});
    std::string live_text(const Line& line, int columns) const;
    void write(const std::string& text);
    // The stage's progress from the transfer's, counting the stage's transfers done before.
    int stage_progress(const Line& line, int stage) const;

    std::mutex mutex_;
    std::ostream& out_;
    Style style_;
    bool quiet_;
    Transfers transfers_;
    std::vector<Line> lines_;
    std::vector<std::string> notices_;
    // Live style: the lines of the devices that ended (cause, differences, next step), written
    // whole above the live lines at the next redraw.
    std::vector<std::string> ended_lines_;
    std::size_t drawn_ = 0; // live lines on the screen below which the cursor stands
    bool broken_ = false; // the output went away: nothing more is written
};

// A line cut to at most columns characters (UTF-8), never wrapped by the terminal.
std::string fit_to_width(const std::string& text, int columns);
