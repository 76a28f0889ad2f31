#include "updater/cli/device_record.h"

#include "platform/json_text.h"
#include "platform/version.h"
#include "project/project_layout.h"
#include "updater/cli/cli_options.h"
#include "updater/cli/run_inputs.h"
#include "updater/sequence/configuration_mismatch.h"
#include "updater/sequence/failure_cause.h"

namespace {

// The label shows how its stage ended; "Not Used" and a stage that only took the marker
// check's "PROTECTION" never ran.
bool ended(const std::string& text, int stage)
{
    return !text.empty() && text != "Waiting..." && text != "Write in Progress..." && text != "Read in Progress..."
        && !(stage > 0 && text == "PROTECTION");
}

bool runs(const std::string& text, int stage) { return text != "Not Used" && !(stage > 0 && text == "PROTECTION"); }

std::string file_json(const std::optional<InputFile>& file)
{
    if (!file)
        return "null";
    return JsonFields()
        .text("path", file->path)
        .integer("size", static_cast<std::int64_t>(file->bytes.size()))
        .text("sha256", file->sha256)
        .str();
}

} // namespace

void StageTimes::start(Clock::time_point when) { begin_[0] = when; }

void StageTimes::update(const ConsoleReport::Texts& texts, Clock::time_point when)
{
    texts_ = texts;
    for (int i = 0; i < 3; ++i) {
        const auto s = static_cast<std::size_t>(i);
        if (end_[s] || !begin_[s] || !ended(texts[s], i) || !runs(texts[s], i))
            continue;
        end_[s] = when;
        // The next stage that runs begins now.
        for (std::size_t next = s + 1; next < 3; ++next)
            if (runs(texts[next], static_cast<int>(next))) {
                if (!begin_[next])
                    begin_[next] = when;
                break;
            }
    }
}

void StageTimes::finish(Clock::time_point when)
{
    for (std::size_t s = 0; s < 3; ++s)
        if (begin_[s] && !end_[s]
            && (s == 0 || texts_[s] == "Write in Progress..." || texts_[s] == "Read in Progress..."))
            end_[s] = when;
}

std::optional<double> StageTimes::seconds(int stage) const
{
    const auto s = static_cast<std::size_t>(stage);
    if (!begin_[s] || !end_[s])
        return std::nullopt;
    return std::chrono::duration<double>(*end_[s] - *begin_[s]).count();
}

std::string record_json(const DeviceRecord& d)
{
    JsonFields stages;
    const char* names[3] = {"init", "firmware", "project"};
    for (int i = 0; i < 3; ++i) {
        if (const auto s = d.stage_seconds[static_cast<std::size_t>(i)])
            stages.number(names[i], *s);
        else
            stages.null(names[i]);
    }
    std::optional<std::string> marker;
    if (d.marker)
        marker = marker_text(*d.marker);
    const auto text_or_null = [](const std::string& t) { return t.empty() ? std::nullopt : std::optional(t); };
    return JsonFields()
        .text("port", d.port)
        .text_or_null("stable_name", text_or_null(d.stable_name))
        .text("result", d.result)
        .text_or_null("error", text_or_null(d.why))
        .text_or_null("cause", text_or_null(std::string(cause_word(d.cause.code))))
        .text_or_null("detail", text_or_null(d.cause.detail))
        .text_or_null("next", text_or_null(d.next))
        .text("started", iso_time(d.started))
        .text("ended", iso_time(d.ended))
        .raw("seconds", stages.str())
        .text_or_null("marker", marker)
        .raw("differences", d.differences ? differences_json(*d.differences) : "null")
        .str();
}

std::string report_document(const FlashOptions& o, const RunInputs& inputs, const std::vector<DeviceRecord>& devices,
                            std::chrono::system_clock::time_point started,
                            std::optional<std::chrono::system_clock::time_point> ended)
{
    std::vector<std::string> records;
    for (const DeviceRecord& d : devices)
        records.push_back(record_json(d));
    std::vector<std::string> ports;
    for (const std::string& port : o.ports)
        ports.push_back(json_string(port));
    return JsonFields()
               .integer("schema", Report_Schema)
               .text("program", "brevolt-update")
               .text("version", brevolt_version)
               .text("command", (o.verify ? "verify" : "flash"))
               .raw("ports", json_array(ports))
               .text("started", iso_time(started))
               .text_or_null("ended", ended ? std::optional(iso_time(*ended)) : std::nullopt)
               .raw("firmware", file_json(inputs.firmware))
               .raw("image", file_json(inputs.image))
               .raw("devices", json_array(records))
               .str()
        + "\n";
}

namespace {

// Room for a record's texts beyond its port, in bytes before JSON escapes them: the stage text
// that failed; the cause's sentence, which names the port and the files, beside the system's
// reason and what was found on the device; the /dev/serial/by-id link of the port.
constexpr std::size_t Why_Room = 256;
constexpr std::size_t Detail_Room = 4096;
constexpr std::size_t Stable_Name_Room = 18 + 255;
// What the device holds and what to do with it: fixed sentences and an address.
constexpr std::size_t Next_Room = 512;

// The most PDO entries a converter's configuration section can hold, its header aside.
constexpr std::size_t Section_Entries
    = (bank_format::Section_Size - bank_format::Header_Size) / bank_format::Entry_Size;

// The cause whose word is the longest.
Cause longest_cause()
{
    Cause longest = Cause::none;
    for (const CauseWord& row : cause_table)
        if (row.word.size() > cause_word(longest).size())
            longest = row.cause;
    return longest;
}

} // namespace

std::size_t report_room(const FlashOptions& o, const RunInputs& inputs, bool names_differences)
{
    const auto now = std::chrono::system_clock::now();
    const std::size_t run = report_document(o, inputs, {}, now, now).size();
    std::size_t differences = 0;
    if (names_differences && inputs.configuration)
        differences = differences_json_bound(*inputs.configuration, Section_Entries, Project_And_Device);
    const std::size_t file_names = o.firmware.size() + image_path(o.project_dir).size();

    std::size_t room = run;
    for (const std::string& port : o.ports) {
        // Each text filled with a control character, which JSON writes as six bytes: none longer
        // can be written.
        DeviceRecord r;
        r.port = port;
        r.stable_name = std::string(Stable_Name_Room, '\x01');
        r.result = "INTERRUPTED";
        r.why = std::string(Why_Room, '\x01');
        r.cause = {longest_cause(), std::string(Detail_Room + 3 * (port.size() + file_names), '\x01')};
        r.started = r.ended = now;
        r.stage_seconds = {1e9, 1e9, 1e9};
        r.marker = 0xFFFFFFFF;
        r.next = std::string(Next_Room, '\x01');
        // The record and the comma before the next, its differences null for now.
        room += report_document(o, inputs, {r}, now, now).size() - run + 1 + differences;
    }
    return room;
}
