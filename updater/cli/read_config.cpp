#include "updater/cli/read_config.h"

#include "platform/regular_file.h"
#include "project/bank_image_format.h"
#include "project/bank_image_unpack.h"
#include "project/project_folder.h"
#include "updater/cli/cli_options.h"
#include "updater/cli/console_report.h"
#include "updater/cli/update_run.h"
#include "updater/sequence/failure_cause.h"
#include "updater/sequence/marker_check.h"
#include "updater/sequence/readback_file.h"
#include "updater/sequence/status_codes.h"
#include "updater/transfer/memory_map.h"
#include "updater/transfer/tarm_ser.h"

#include <cerrno>
#include <optional>
#include <ostream>
#include <sstream>
#include <system_error>

namespace {

constexpr std::uint8_t project_section = 1;
constexpr std::chrono::milliseconds step{10};
// The worker opens its port within this time after it starts, as in the update sequence.
constexpr std::chrono::milliseconds connect_time{1200};

struct ReadRun {
    const RunSettings& settings;
    Tarm_SER worker;
    RunFailure failure;
    bool interrupted = false;

    // Reads the first length bytes of the section (whole blocks) into bytes, through a file of
    // its own; false when the device did not give them all, or a stop was asked for.
    bool read_section(std::uint32_t length, std::string& bytes)
    {
        std::optional<ReadbackFile> file;
        try {
            file.emplace(temporary_folder() + "/brevolt-update-section.b79", std::string());
        } catch (const std::system_error& e) {
            failure.kind = RunFailure::Kind::readback_file;
            failure.section = project_section;
            failure.what = e.what();
            return false;
        }
        if (worker.read_mem_prg(project_section, static_cast<std::int32_t>(length), file->fd()) != 1)
            return false;
        while (worker.stato.load(std::memory_order_acquire) != Tarm_SER::idle) {
            if (settings.stop_requests() > 0) {
                worker.stop(); // after the block on the line; nothing is written to the device
                interrupted = true;
                return false;
            }
            settings.pause(step);
        }
        if (worker.indice_memoria.load() < worker.indice_memoria_end.load()) {
            failure.kind = RunFailure::Kind::transfer;
            failure.section = project_section;
            failure.reading = true;
            failure.link = worker.last_failure();
            failure.error = worker.failure_error();
            failure.address = worker.indice_memoria.load();
            return false;
        }
        try {
            bytes = read_regular_file(file->path(), section_size(program_sections[project_section]) + block_size);
        } catch (const FileReadError& e) {
            failure.kind = RunFailure::Kind::readback_file;
            failure.section = project_section;
            failure.what = e.what();
            return false;
        }
        return true;
    }
};

ConsoleReport::Texts texts(InitCode init, StageCode project)
{
    return {init_status(init).text, firmware_status(StageCode::not_used).text, project_status(project).text};
}

std::uint32_t u32_at(const std::string& b, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return std::uint32_t{static_cast<std::uint8_t>(b[at + i])}; };
    return byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24;
}

} // namespace

bool read_config(const CliOptions& o, ConsoleReport& report, std::ostream& err, const RunSettings& settings)
{
    ReadRun run{settings, {}, {}};
    const CauseNames names{o.ports[0], {}, {}};
    auto fail = [&](InitCode init, StageCode project, const std::string& why) {
        report.status(0, texts(init, project));
        if (run.interrupted) {
            report.result(0, "INTERRUPTED", why, "interrupted",
                          "the read of " + o.ports[0] + " was asked to stop; nothing was written");
        } else {
            const FailureCause cause = describe_failure(run.failure, names);
            report.result(0, "FAILED", why, cause.code, cause.detail);
        }
        return false;
    };

    report.status(0, texts(InitCode::waiting, StageCode::waiting));
    run.worker.Com_Port = o.ports[0];
    run.worker.start();
    // Until the worker's attempt to open its port has ended, bounded in time (not in steps,
    // which a test may shorten).
    const auto deadline = std::chrono::steady_clock::now() + connect_time;
    while (!run.worker.port_tried() && std::chrono::steady_clock::now() < deadline)
        settings.pause(step);
    if (run.worker.res_connessione() != 1) {
        run.failure.kind = RunFailure::Kind::port;
        run.failure.error = run.worker.open_error();
        return fail(InitCode::device_not_found, StageCode::waiting, "INIT : Device Not Found");
    }
    // The same check as before a write: a device whose marker does not allow it is not read.
    const MarkerCheck marker = check_marker(run.worker, [&] { settings.pause(step); });
    if (!marker.accepted) {
        run.failure.kind = RunFailure::Kind::marker;
        run.failure.link = marker.ended ? run.worker.last_failure() : Tarm_SER::Failure::silence;
        run.failure.error = marker.ended ? run.worker.failure_error() : 0;
        run.failure.marker = marker.marker;
        return fail(InitCode::protection, StageCode::project_protection, "INIT : PROTECTION");
    }
    report.status(0, texts(InitCode::ok, StageCode::reading));

    // The header tells how much to read: one block holds it, and usually the whole image.
    std::string bytes;
    if (!run.read_section(block_size, bytes) || bytes.size() < bank_format::Header_Size)
        return fail(InitCode::ok, StageCode::error, run.interrupted ? "stopped while reading" : "PROJECT : Error");
    const std::uint32_t param_offset = u32_at(bytes, 8);
    const std::uint32_t section = section_size(program_sections[project_section]);
    if (param_offset < section && param_offset + bank_format::Param_Block_Size > bytes.size()) {
        const std::uint32_t length = std::min<std::uint32_t>(param_offset + bank_format::Param_Block_Size, section);
        if (!run.read_section(length, bytes))
            return fail(InitCode::ok, StageCode::error, run.interrupted ? "stopped while reading" : "PROJECT : Error");
    }

    const std::span<const std::uint8_t> all(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::span<const std::uint8_t> image;
    BankImageContents contents;
    BankImageLength found;
    try {
        found = bank_image_length(all);
        image = all.first(found.bytes);
        contents = decode_bank_image(image);
    } catch (const BankImageDamaged& e) {
        run.failure.kind = RunFailure::Kind::none;
        report.status(0, texts(InitCode::ok, StageCode::error));
        report.result(0, "FAILED", std::string("the configuration section holds no image: ") + e.what(), "no-image",
                      "the configuration section of the device on " + o.ports[0] + " holds no configuration image ("
                          + e.what() + "): has it ever been written?");
        return false;
    }

    std::ostringstream written;
    try {
        write_project_folder(o.project_dir, unpack_bank_image(contents), image, written, o.force);
    } catch (const ProjectFolderExists&) {
        report.status(0, texts(InitCode::ok, StageCode::error));
        report.result(0, "FAILED", o.project_dir + " already exists", "file-unusable",
                      "the project " + o.project_dir
                          + " appeared while the device was read (another run?): nothing was written into it");
        return false;
    } catch (const std::exception& e) {
        report.status(0, texts(InitCode::ok, StageCode::error));
        report.result(0, "FAILED", e.what(), "file-unusable",
                      "the project " + o.project_dir + " could not be written: " + e.what());
        return false;
    }
    report.status(0, texts(InitCode::ok, StageCode::ok));
    std::istringstream lines(written.str());
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("note: "))
            err << "brevolt-update: " << o.ports[0] << ": " << line << '\n';
        else
            report.note(0, line);
    }
    for (const std::string& note : found.notes)
        err << "brevolt-update: " << o.ports[0] << ": note: " << note << '\n';
    report.result(0, "OK", {});
    return true;
}
