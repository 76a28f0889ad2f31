/*
 * Turns each device thread's stage labels, transfer progress and end results into output in one of
 * three styles: live screen lines rebuilt at each redraw, plain lines as things change, or one
 * JSON object per line. The methods that touch lines_ take mutex_ first, so device threads may
 * call them at the same time. status records which stage is transferring and resets the transfer's
 * numbers. progress then raises stage_percent only while that same stage transfers. In the live
 * style, results and notices are stored, and redraw writes them along with every line. Once the
 * stream fails, write drops all further output.
 */
#include "updater/cli/console_report.h"

#include "platform/json_text.h"
#include "platform/message_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Indexed like Texts: 0 init, 1 firmware, 2 project; Captions label human-readable lines, Stages
// fill the JSON "stage" field.
const char* const Captions[3] = {"INIT", "FIRMWARE", "PROJECT"};
const char* const Stages[3] = {"init", "firmware", "project"};

// Only these two labels count as a running transfer; "OK", "Waiting..." and every other text do
// not.
bool in_transfer(const std::string& text) { return text == "Write in Progress..." || text == "Read in Progress..."; }

// From 1024 B/s up the rate shows as KiB with one decimal, so 2048 gives "2.0 KiB/s"; below that
// it shows whole bytes, so 512.4 gives "512 B/s".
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
    // Rounds to the nearest second, then splits it into minutes and seconds: 125.6 becomes 126,
    // shown as "2:06 left".
    const long s = std::lround(seconds);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld left", s / 60, s % 60);
    return text;
}

// The stage whose transfer runs, or -1.
int transferring_stage(const ConsoleReport::Texts& texts)
{
    // Starts at 1, so the init stage is never seen as transferring and progress during it is
    // ignored; of firmware and project, the first with a transfer label wins.
    for (int i = 1; i < 3; ++i)
        if (in_transfer(texts[i]))
            return i;
    return -1;
}

// The last n characters (UTF-8) of text.
std::string last_characters(const std::string& text, int n)
{
    // Walks back from the end and counts each byte that is not a UTF-8 continuation byte
    // (10xxxxxx) as the start of one character. For "aé" (61 C3 A9) with n = 1, A9 is skipped, C3
    // counts, and "é" is returned.
    std::size_t at = text.size();
    for (int count = 0; at > 0 && count < n;) {
        --at;
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80)
            ++count;
    }
    return text.substr(at);
}

} // namespace

// Counts characters by their lead bytes and cuts just before the lead byte of character columns +
// 1, so the last kept character keeps its continuation bytes. "abc" at 2 columns gives "ab"; text
// that already fits comes back unchanged; fewer than 1 column counts as 1.
std::string fit_to_width(const std::string& text, int columns)
{
    if (columns < 1)
        columns = 1;
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue; // a continuation byte belongs to the character before it
        if (count == columns)
            return text.substr(0, i);
        ++count;
    }
    return text;
}

// One Line per port in the given order: a port's index is the device number every other method
// takes. shown is used in human-readable lines, the raw port in JSON.
ConsoleReport::ConsoleReport(std::ostream& out, Style style, bool quiet, std::vector<std::string> ports,
                             Transfers transfers)
    : out_(out), style_(style), quiet_(quiet), transfers_(transfers)
{
    for (std::string& port : ports) {
        Line line;
        line.port = std::move(port);
        line.shown = printable_text(line.port);
        lines_.push_back(std::move(line));
    }
}

// After the first failure, every later write is skipped. The flush sends each piece out at once,
// so a reader that went away shows up at that write.
void ConsoleReport::write(const std::string& text)
{
    if (broken_)
        return;
    out_ << text << std::flush;
    // A reader that went away must not stop the updates; it only ends the output.
    if (!out_)
        broken_ = true;
}

// Empty texts become JSON null, so a status update carries null result, error, detail and next.
// Every object has the same fields, differences included, either as an array or as null.
// "progress" is the stage's percent, not the transfer's.
void ConsoleReport::emit_json(const Line& line, const char* stage, const std::string& state, const std::string& result,
                              const std::string& why, Cause cause, const std::string& detail,
                              const std::optional<std::vector<ConfigDifference>>& differences, const std::string& next)
{
    const auto text_or_null = [](const std::string& t) { return t.empty() ? std::nullopt : std::optional(t); };
    JsonFields object;
    object.integer("schema", Json_Schema)
        .text("time", iso_time(now()))
        .text("device", line.port)
        .text("stage", stage)
        .text("state", state)
        .integer("progress", line.stage_percent)
        .text_or_null("result", text_or_null(result))
        .text_or_null("error", text_or_null(why))
        .text_or_null("cause", text_or_null(std::string(cause_word(cause))))
        .text_or_null("detail", text_or_null(detail));
    if (differences)
        object.raw("differences", differences_json(*differences));
    else
        object.null("differences");
    object.text_or_null("next", text_or_null(next));
    write(object.str() + "\n");
}

// A stage with fewer than one transfer counts as one. When it has two and the read-back runs, the
// write counts as done: a read at 40% gives (100 + 40) / 2 = 70, a write at 40% gives 20. The
// result is capped at 100.
int ConsoleReport::stage_progress(const Line& line, int stage) const
{
    const int transfers = std::max(transfers_[static_cast<std::size_t>(stage)], 1);
    const int before = transfers > 1 && line.texts[static_cast<std::size_t>(stage)] == "Read in Progress..." ? 1 : 0;
    return std::min(100, (before * 100 + line.percent) / transfers);
}

// Only the labels that differ from the last call are handled, or all three on the first call.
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
        // A new transfer starts its own numbers from zero. stage_percent restarts only when the
        // stage changes, so a read-back after its write continues from 50 instead of dropping
        // back.
        if (in_transfer(texts[i])) {
            line.percent = 0, line.done = 0, line.total = 0, line.rate = 0;
            if (line.stage != i)
                line.stage = i, line.stage_percent = 0;
            line.stage_percent = std::max(line.stage_percent, stage_progress(line, i));
        } else if (i == line.stage && (texts[i] == "OK")) {
            line.stage_percent = 100;
        }
        // The line's state is already updated; the live style shows it at the next redraw, and
        // quiet shows no stage lines at all.
        if (quiet_ || style_ == Style::live)
            continue;
        if (style_ == Style::json)
            emit_json(line, Stages[i], texts[i], {}, {}, Cause::none, {});
        else
            write(line.shown + ": " + Captions[i] + " : " + texts[i] + "\n");
    }
}

void ConsoleReport::progress(std::size_t device, int percent, std::uint64_t done, std::uint64_t total,
                             double bytes_per_second)
{
    std::lock_guard lock(mutex_);
    Line& line = lines_.at(device);
    line.percent = percent;
    line.done = done;
    line.total = total;
    line.rate = bytes_per_second;
    // The numbers are stored even when no stage moves, so a redraw still shows the bar.
    const int stage = transferring_stage(line.texts);
    if (stage < 0 || stage != line.stage)
        return; // a bar set back between transfers belongs to no transfer
    // Because stage_percent only rises, a repeated or lower percent writes nothing.
    const int before = line.stage_percent;
    line.stage_percent = std::max(before, stage_progress(line, stage));
    if (quiet_ || line.stage_percent == before)
        return;
    if (style_ == Style::json)
        emit_json(line, Stages[stage], line.texts[static_cast<std::size_t>(stage)], {}, {}, Cause::none, {});
    else if (style_ == Style::plain && line.stage_percent / 10 > before / 10)
        write(line.shown + ": " + Captions[stage] + " : " + std::to_string(line.stage_percent / 10 * 10) + "%\n");
}

void ConsoleReport::result(std::size_t device, const std::string& result, const std::string& why, Cause cause,
                           const std::string& detail, const std::optional<std::vector<ConfigDifference>>& differences,
                           const std::string& next)
{
    std::lock_guard lock(mutex_);
    Line& line = lines_.at(device);
    line.result = result;
    // JSON keeps why as given and writes one object; the other styles keep the printable form for
    // display.
    if (style_ == Style::json) {
        line.why = why;
        emit_json(line, "result", result, result, why, cause, detail, differences, next);
        return;
    }
    // The sentences name paths and ports as given: shown, never obeyed.
    line.why = printable_text(why);
    // A CAUSE line only when the cause has a word, one DIFFERS line per difference, and a NEXT
    // line only when not quiet.
    std::vector<std::string> explained;
    const std::string word(cause_word(cause));
    if (!word.empty())
        explained.push_back(line.shown + ": CAUSE : " + word + ": " + printable_text(detail));
    if (differences)
        for (const ConfigDifference& d : *differences)
            explained.push_back(line.shown + ": DIFFERS : " + printable_text(d.line()));
    if (!next.empty() && !quiet_)
        explained.push_back(line.shown + ": NEXT : " + printable_text(next));
    // Plain, and quiet in any style, write the RESULT line and its explanations at once, because
    // redraw draws nothing while quiet.
    if (style_ == Style::plain || quiet_) {
        write(line.shown + ": RESULT : " + result + (line.why.empty() ? "" : " (" + line.why + ")") + "\n");
        for (const std::string& text : explained)
            write(text + "\n");
        return;
    }
    // Live: the cause word joins why, so why "X" with word "Y" shows as "X; Y" on the line. The
    // explanations wait for the next redraw, which writes them above the live lines.
    if (!word.empty())
        line.why = line.why.empty() ? word : line.why + "; " + word;
    ended_lines_.insert(ended_lines_.end(), explained.begin(), explained.end());
}

// The whole Line is replaced, keeping only port and shown, so the last device's labels, progress,
// result and retry are gone, and "Waiting..." shows again.
void ConsoleReport::station(std::size_t device, const std::string& state, int done, int failed)
{
    std::lock_guard lock(mutex_);
    Line& line = lines_.at(device);
    Line fresh;
    fresh.port = line.port;
    fresh.shown = line.shown;
    fresh.idle = state;
    fresh.tally = std::to_string(done) + " done, " + std::to_string(failed) + " failed";
    line = fresh;
    // An empty state, as a device begins, writes nothing; the live style shows the idle text at
    // redraw.
    if (quiet_ || state.empty() || style_ == Style::live)
        return;
    if (style_ == Style::plain) {
        write(line.shown + ": STATION : " + state + " (" + line.tally + ")\n");
        return;
    }
    write(JsonFields()
              .integer("schema", Json_Schema)
              .text("time", iso_time(now()))
              .text("device", line.port)
              .text("stage", "station")
              .text("state", state)
              .integer("progress", 0)
              .null("result")
              .null("error")
              .null("cause")
              .null("detail")
              .null("differences")
              .null("next")
              .integer("done", done)
              .integer("failed", failed)
              .str()
          + "\n");
}

// Without JSON the summary is held back by quiet; JSON writes it even when quiet. Its result is
// "OK" only when ok equals devices, so 2 of 3 gives "FAILED".
void ConsoleReport::summary(const std::string& text, int ok, int devices)
{
    std::lock_guard lock(mutex_);
    if (style_ != Style::json) {
        if (!quiet_)
            write("SUMMARY : " + printable_text(text) + "\n");
        return;
    }
    write(JsonFields()
              .integer("schema", Json_Schema)
              .text("time", iso_time(now()))
              .null("device")
              .text("stage", "summary")
              .text("state", text)
              .integer("progress", 100)
              .text("result", ok == devices ? "OK" : "FAILED")
              .null("error")
              .null("cause")
              .null("detail")
              .null("differences")
              .null("next")
              .integer("ok", ok)
              .integer("devices", devices)
              .str()
          + "\n");
}

void ConsoleReport::note(std::size_t device, const std::string& text)
{
    std::lock_guard lock(mutex_);
    // Quiet drops notes in every style. The live style writes them at once as well, not at a
    // redraw.
    if (quiet_)
        return;
    const Line& line = lines_.at(device);
    if (style_ == Style::json)
        write(JsonFields()
                  .integer("schema", Json_Schema)
                  .text("time", iso_time(now()))
                  .text("device", line.port)
                  .text("note", text)
                  .str()
              + "\n");
    else
        write(line.shown + ": " + printable_text(text) + "\n");
}

void ConsoleReport::retry(std::size_t device, const std::string& text)
{
    {
        std::lock_guard lock(mutex_);
        // The text is kept for the live bar. The lock is released before note, which takes the
        // same non-recursive mutex; holding it would deadlock.
        lines_.at(device).retry = text;
        if (style_ == Style::live)
            return; // shown at the next redraw
    }
    if (!text.empty())
        note(device, text);
}

void ConsoleReport::notice(const std::string& text, std::ostream& err)
{
    {
        std::lock_guard lock(mutex_);
        // Queued notices are drawn under the live lines at every redraw and never removed. When
        // quiet or not live, the text goes to err at once, flushed by endl.
        if (style_ == Style::live && !quiet_) {
            notices_.push_back(text);
            return;
        }
    }
    err << "brevolt-update: " << printable_text(text) << std::endl;
}

std::string ConsoleReport::live_text(const Line& line, int columns) const
{
    // A long port name (a /dev/serial/by-id link) gives up its start, so the state stays in view.
    const int room = std::max(columns / 3, 8);
    std::string text
        = (fit_to_width(line.shown, room) == line.shown ? line.shown : "..." + last_characters(line.shown, room - 3))
        + "  ";
    const std::string tally = line.tally.empty() ? "" : "  [" + line.tally + "]";
    // A station's idle text comes before a result, and a result before the stage labels.
    if (!line.idle.empty())
        return text + line.idle + tally;
    if (!line.result.empty())
        return text + "RESULT : " + line.result + (line.why.empty() ? "" : " (" + line.why + ")") + tally;
    // The stage that moves is the one to show; before that, the first label still waiting.
    int stage = 0;
    // Init shows until it reads "OK". Then firmware shows, unless project is transferring or
    // firmware reads "OK" or "Not Used", in which case project shows.
    if (line.texts[0] == "OK")
        stage = in_transfer(line.texts[2]) || line.texts[1] == "OK" || line.texts[1] == "Not Used" ? 2 : 1;
    text += std::string(Captions[stage]) + " : " + (line.started ? line.texts[stage] : "Waiting...");
    if (in_transfer(line.texts[stage])) {
        constexpr int width = 24;
        // At 50%, 12 '#' and 12 '-'.
        const int filled = line.percent * width / 100;
        text += "  [" + std::string(static_cast<std::size_t>(filled), '#')
            + std::string(static_cast<std::size_t>(width - filled), '-') + "] " + std::to_string(line.percent) + "%";
        if (!line.retry.empty()) {
            text += "  " + line.retry; // the bar stands still meanwhile: the rate says nothing
        } else if (line.rate > 0) {
            text += "  " + rate_text(line.rate);
            // The check keeps the unsigned subtraction from wrapping. 40960 bytes left at 2048 B/s
            // is 20 s, shown as "0:20 left".
            if (line.total >= line.done)
                text += "  " + time_text(static_cast<double>(line.total - line.done) / line.rate);
        }
    }
    return text + tally;
}

void ConsoleReport::redraw()
{
    std::lock_guard lock(mutex_);
    if (style_ != Style::live || quiet_)
        return;
    // One column short of the width: a line that fills the last column wraps on some terminals.
    const int columns = std::max(width() - 1, 10);
    std::string text;
    // ESC [ n A moves the cursor up n lines; each line then starts with \r and ESC [ K so the old
    // contents are cleared before it is rewritten.
    if (drawn_ > 0)
        text += "\x1b[" + std::to_string(drawn_) + "A"; // back to the first live line
    // What the devices that ended have to say goes whole above the live lines, which move down
    // under it: it may wrap there, as it is never drawn again.
    for (const std::string& ended : ended_lines_)
        text += "\r\x1b[K" + ended + "\n";
    ended_lines_.clear();
    std::size_t drawn = 0;
    for (const Line& line : lines_) {
        text += "\r\x1b[K" + fit_to_width(live_text(line, columns), columns) + "\n";
        ++drawn;
    }
    for (const std::string& notice : notices_) {
        text += "\r\x1b[K" + fit_to_width(notice, columns) + "\n";
        ++drawn;
    }
    // Notices are counted so the next redraw moves back over them too. Ended lines are not
    // counted, because they stay above.
    drawn_ = drawn;
    // Everything goes out in one write, so the screen changes all at once.
    write(text);
}

// One last redraw, so the final results and any waiting ended lines reach the screen.
void ConsoleReport::finish() { redraw(); }
