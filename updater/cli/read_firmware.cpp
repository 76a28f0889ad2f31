#include "updater/cli/read_firmware.h"

#include "platform/int_text.h"
#include "platform/message_text.h"
#include "platform/output_file.h"
#include "platform/sha256.h"
#include "project/project_layout.h"
#include "updater/cli/brevolt_update.h"
#include "updater/cli/console_report.h"
#include "updater/cli/device_read.h"
#include "updater/cli/run_trace.h"
#include "updater/link/frames.h"
#include "updater/sequence/device_session.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>

namespace {

// What the parser fills for read-firmware.
struct ReadFirmwareLine {
    std::vector<std::string> ports;
    std::string output; // --output FILE
    std::string size_text; // --size N as typed
    std::string trace; // --trace FILE, empty when not asked
    std::optional<std::uint32_t> size;
    bool json = false;
    bool quiet = false;
    bool force = false;
};

// How many bytes a read brings for --size (none: the whole section): the device reads whole
// blocks, so a size is rounded up to the next block.
std::uint32_t firmware_read_length(std::optional<std::uint32_t> size)
{
    if (!size)
        return section_size(Firmware_Section);
    return (*size + block_size - 1) / block_size * block_size;
}

ConsoleReport::Texts texts(InitCode init, StageCode firmware)
{
    return {init_status(init).text, firmware_status(firmware).text, project_status(StageCode::not_used).text};
}

void read_firmware_options(ReadFirmwareLine& l, OptionSink& sink)
{
    sink.flag("--json", l.json);
    sink.ports(l.ports);
    sink.flag("-q,--quiet", l.quiet);
    sink.value("--output", l.output);
    sink.value("--size", l.size_text);
    sink.flag("--force", l.force);
    RunTrace::add_option(l.trace, sink);
}

std::optional<std::string> check_read_firmware(ReadFirmwareLine& l, const OptionGiven& given)
{
    if (auto why = ports_problem(l.ports))
        return why;
    if (l.ports.size() != 1)
        return "read-firmware reads one port";
    if (given("--output") && l.output.empty())
        return "--output needs a value";
    if (!given("--output"))
        return "--output FILE is needed";
    // The bytes are no text for a terminal, and the results go to standard output.
    if (l.output == "-")
        return "--output takes a file: the firmware's bytes do not go to standard output";
    if (given("--size")) {
        constexpr std::uint32_t most = section_size(Firmware_Section);
        const auto size = parse_int_text(l.size_text);
        if (!size || *size < 1 || static_cast<std::uint32_t>(*size) > most)
            return "--size takes a number of bytes from 1 to " + std::to_string(most)
                + ", the firmware section's, not '" + l.size_text + "'";
        l.size = static_cast<std::uint32_t>(*size);
    }
    if (auto why = RunTrace::check(l.trace, given))
        return why;
    if (!l.trace.empty() && l.trace == l.output)
        return "--trace and --output name the same file";
    return std::nullopt;
}

// The bytes into the file, after the read; false (the result told) when they cannot go there.
bool write_output(const ReadFirmwareLine& l, OutputFile& file, std::string_view bytes, ConsoleReport& report)
{
    try {
        file.commit(bytes);
    } catch (const std::system_error& e) {
        report.status(0, texts(InitCode::ok, StageCode::error));
        report.result(0, "FAILED", "the output could not be written", Cause::file_unusable,
                      "the firmware read from " + l.ports.front() + " could not be written to " + l.output + ": "
                          + e.what());
        return false;
    }
    return true;
}

// The device read into the file; the run's status. The session, and with it the port, has
// ended when this returns: its last answer is then in the trace.
int read_into(const ReadFirmwareLine& l, OutputFile& file, LinkTrace* trace, ConsoleReport& report,
              const RunSettings& settings)
{
    DeviceSession device(l.ports.front(), {}, trace);
    if (!open_for_reading(device, report, texts, StageCode::firmware_protection, settings))
        return Exit_Device_Failed;
    // A whole section is a thousand blocks, most of a minute at the line's speed: its progress
    // is shown as flash shows a stage's.
    const auto started = std::chrono::steady_clock::now();
    const auto pause = [&](std::chrono::milliseconds d) {
        settings.pause(d);
        const DeviceSession::Progress now = device.progress();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
        if (now.total > 0)
            report.progress(0, static_cast<int>(std::uint64_t{now.done} * 100 / now.total), now.done, now.total,
                            took.count() > 0 ? now.done / took.count() : 0);
    };
    std::vector<std::uint8_t> bytes;
    if (!device.read_section(Firmware_Section.number, firmware_read_length(l.size), bytes, pause,
                             [&settings] { return settings.stop_requests() > 0; })) {
        report_read_failed(device, report, texts, InitCode::ok, StageCode::error,
                           device.interrupted() ? "stopped while reading" : "FIRMWARE : Error");
        return Exit_Device_Failed;
    }
    const std::string_view read(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!write_output(l, file, read, report))
        return Exit_Device_Failed;
    report.status(0, texts(InitCode::ok, StageCode::ok));
    report.note(0,
                l.output + ": " + std::to_string(read.size()) + " bytes of the firmware section, sha256 "
                    + sha256_hex(read));
    report.result(0, "OK", {});
    return Exit_All_Ok;
}

int run_read_firmware(const ReadFirmwareLine& l, std::ostream& out, std::ostream& err, const RunSettings& settings)
{
    const std::string& port = l.ports.front();
    const std::uint32_t length = firmware_read_length(l.size);
    // Its place and its room are taken before the device is read: a read that cannot be kept
    // is not made. Nothing the run reads is a file, so no input can be overwritten.
    std::optional<OutputFile> file;
    try {
        file.emplace(l.output, l.force, std::vector<OutputFile::Input>{}, length);
    } catch (const OutputFile::Refused& e) {
        return refuse_run(out, err, l.json, Cause::file_unusable,
                          "the output " + l.output + " " + e.what() + (e.taken() ? " (--force replaces it)" : ""));
    }
    if (l.size && *l.size != length)
        err << "brevolt-update: " << printable_text(port) << ": note: --size " << *l.size << " is read as " << length
            << " bytes, whole blocks of " << block_size << " as the device gives them\n";

    std::optional<RunTrace> trace;
    if (const auto why = open_trace(trace, l.trace, l.force, true))
        return refuse_run(out, err, l.json, Cause::file_unusable, *why);

    ConsoleReport report(out, l.json ? ConsoleReport::Style::json : ConsoleReport::Style::plain, l.quiet, {port});
    return trace->finish(read_into(l, *file, trace->link(), report, settings), err);
}

} // namespace

Command read_firmware_command()
{
    return describe_command<ReadFirmwareLine>(
        {"read-firmware", "read-firmware PORT --output FILE [--size N] [OPTION]...",
         "read the device's firmware section back into FILE (the whole section, or\n"
         "the first N bytes in whole blocks): a backup before a new firmware, and\n"
         "the file 'verify --firmware' takes",
         "Options of read-firmware:\n"
         "  --output FILE            the new file the firmware goes in (written whole, or not at\n"
         "                           all; never through a link, onto a device or a folder)\n"
         "  --size N                 read only the first N bytes (1 to 131072, decimal or 0x...),\n"
         "                           rounded up to whole 128-byte blocks\n"
         "  --force                  replace FILE (and the trace) when it exists\n"
             + std::string(RunTrace::option_help),
         read_firmware_options, check_read_firmware, run_read_firmware});
}
