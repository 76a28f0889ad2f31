#include "updater/cli/console_report.h"

#include <cmath>
#include <cstdio>

namespace {

const char* const Captions[3] = {"INIT", "FIRMWARE", "PROJECT"};
const char* const Stages[3] = {"init", "firmware", "project"};

bool in_transfer(const std::string& text) { return text == "Write in Progress..." || text == "Read in Progress..."; }

std::string rate_text(double bytes_per_second)
{
    char text[32];
    if (bytes_per_second >= 1024)
        std::snprintf(text, sizeof text, "%.1f KiB/s", bytes_per_second / 1024);
    else
        std::snprintf(text, sizeof text, "%.0f B/s", bytes_per_second);
    return text;
}

std::string time_text(double seconds)
{
    const long s = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld left", s / 60, s % 60);
    return text;
}

} // namespace

std::string json_string(const std::string& text)
{
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04X", c);
            out += esc;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

ConsoleReport::ConsoleReport(std::ostream& out, Style style, bool quiet, std::vector<std::string> ports)
    : out_(out), style_(style), quiet_(quiet)
{
    for (std::string& port : ports)
        lines_.push_back(Line{std::move(port), {}, false, 0, 0, 0, 0, {}, {}});
}

void ConsoleReport::write(const std::string& text)
{
    if (broken_)
        return;
    out_ << text << std::flush;
    // A reader that went away must not stop the updates; it only ends the output.
    if (!out_)
        broken_ = true;
}

void ConsoleReport::emit_json(const Line& line, const char* stage, const std::string& state, const std::string& result,
                              const std::string& why)
{
    write("{\"device\":" + json_string(line.port) + ",\"stage\":\"" + stage + "\",\"state\":" + json_string(state)
          + ",\"progress\":" + std::to_string(line.percent)
          + ",\"result\":" + (result.empty() ? std::string("null") : json_string(result))
          + ",\"error\":" + (why.empty() ? std::string("null") : json_string(why)) + "}\n");
}

void ConsoleReport::status(std::size_t device, const Texts& texts)
{
    std::lock_guard lock(mutex_);
    Line& line = lines_.at(device);
    const Texts before = line.texts;
    const bool first = !line.started;
    line.texts = texts;
    line.started = true;
    for (int i = 0; i < 3; ++i) {
        if (!first && before[i] == texts[i])
            continue;
        if (in_transfer(texts[i]))
            line.percent = 0, line.done = 0, line.total = 0, line.rate = 0;
        if (quiet_ || style_ == Style::live)
            continue;
        if (style_ == Style::json)
            emit_json(line, Stages[i], texts[i], {}, {});
        else
            write(line.port + ": " + Captions[i] + " : " + texts[i] + "\n");
    }
}

void ConsoleReport::progress(std::size_t device, int percent, std::uint64_t done, std::uint64_t total,
                             double bytes_per_second)
{
    std::lock_guard lock(mutex_);
    Line& line = lines_.at(device);
    const bool changed = percent != line.percent;
    line.percent = percent;
    line.done = done;
    line.total = total;
    line.rate = bytes_per_second;
    if (style_ != Style::json || quiet_ || !changed)
        return;
    for (int i = 1; i < 3; ++i)
        if (in_transfer(line.texts[i]))
            emit_json(line, Stages[i], line.texts[i], {}, {});
}

void ConsoleReport::result(std::size_t device, const std::string& result, const std::string& why)
{
    std::lock_guard lock(mutex_);
    Line& line = lines_.at(device);
    line.result = result;
    line.why = why;
    if (style_ == Style::json)
        emit_json(line, "result", result, result, why);
    else if (style_ == Style::plain || quiet_)
        write(line.port + ": RESULT : " + result + (why.empty() ? "" : " (" + why + ")") + "\n");
}

void ConsoleReport::note(std::size_t device, const std::string& text)
{
    std::lock_guard lock(mutex_);
    if (quiet_)
        return;
    const Line& line = lines_.at(device);
    if (style_ == Style::json)
        write("{\"device\":" + json_string(line.port) + ",\"note\":" + json_string(text) + "}\n");
    else
        write(line.port + ": " + text + "\n");
}

std::string ConsoleReport::live_text(const Line& line) const
{
    std::string text = line.port + "  ";
    if (!line.result.empty())
        return text + "RESULT : " + line.result + (line.why.empty() ? "" : " (" + line.why + ")");
    // The stage that moves is the one to show; before that, the first label still waiting.
    int stage = 0;
    if (line.texts[0] == "OK")
        stage = in_transfer(line.texts[2]) || line.texts[1] == "OK" || line.texts[1] == "Not Used" ? 2 : 1;
    text += std::string(Captions[stage]) + " : " + (line.started ? line.texts[stage] : "Waiting...");
    if (in_transfer(line.texts[stage])) {
        constexpr int width = 24;
        const int filled = line.percent * width / 100;
        text += "  [" + std::string(static_cast<std::size_t>(filled), '#')
            + std::string(static_cast<std::size_t>(width - filled), '-') + "] " + std::to_string(line.percent) + "%";
        if (line.rate > 0) {
            text += "  " + rate_text(line.rate);
            if (line.total >= line.done)
                text += "  " + time_text(static_cast<double>(line.total - line.done) / line.rate);
        }
    }
    return text;
}

void ConsoleReport::redraw()
{
    std::lock_guard lock(mutex_);
    if (style_ != Style::live || quiet_)
        return;
    std::string text;
    if (drawn_ > 0)
        text += "\x1b[" + std::to_string(drawn_) + "A"; // back to the first live line
    for (const Line& line : lines_)
        text += "\r\x1b[K" + live_text(line) + "\n";
    drawn_ = lines_.size();
    write(text);
}
