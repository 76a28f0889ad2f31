#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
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

    ConsoleReport(std::ostream& out, Style style, bool quiet, std::vector<std::string> ports);

    void status(std::size_t device, const Texts& texts);
    // A transfer's progress: percent as the updater's bar shows it, bytes moved of the range.
    void progress(std::size_t device, int percent, std::uint64_t done, std::uint64_t total, double bytes_per_second);
    // The device's end: result "OK", "FAILED" or "INTERRUPTED", and why when not OK.
    void result(std::size_t device, const std::string& result, const std::string& why);
    // A line of its own about a device that is not a stage (read-config's files and notes).
    void note(std::size_t device, const std::string& text);

    // Draws the live lines again (the live style only); the caller paces it.
    void redraw();

private:
    struct Line {
        std::string port;
        Texts texts;
        bool started = false;
        int percent = 0;
        std::uint64_t done = 0;
        std::uint64_t total = 0;
        double rate = 0;
        std::string result;
        std::string why;
    };

    void emit_json(const Line& line, const char* stage, const std::string& state, const std::string& result,
                   const std::string& why);
    std::string live_text(const Line& line) const;
    void write(const std::string& text);

    std::mutex mutex_;
    std::ostream& out_;
    Style style_;
    bool quiet_;
    std::vector<Line> lines_;
    std::size_t drawn_ = 0; // live lines on the screen below which the cursor stands
    bool broken_ = false; // the output went away: nothing more is written
};

// A text as a JSON string, quotes included.
std::string json_string(const std::string& text);
