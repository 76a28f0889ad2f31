#include "updater/cli/read_config.h"

#include "platform/message_text.h"
#include "project/bank_image_format.h"
#include "project/bank_image_unpack.h"
#include "project/project_folder.h"
#include "updater/cli/cli_options.h"
#include "updater/cli/console_report.h"
#include "updater/cli/update_run.h"
#include "updater/sequence/device_image.h"
#include "updater/sequence/failure_cause.h"
#include "updater/sequence/marker_check.h"
#include "updater/sequence/status_codes.h"
#include "updater/transfer/tarm_ser.h"

#include <optional>
#include <ostream>
#include <sstream>

namespace {

constexpr std::chrono::milliseconds step{10};
// The worker opens its port within this time after it starts, as in the update sequence.
constexpr std::chrono::milliseconds connect_time{1200};

ConsoleReport::Texts texts(InitCode init, StageCode project)
{
    return {init_status(init).text, firmware_status(StageCode::not_used).text, project_status(project).text};
}

} // namespace

bool read_config(const CliOptions& o, ConsoleReport& report, std::ostream& err, const RunSettings& settings)
{
    Tarm_SER worker;
    RunFailure failure;
    const CauseNames names{o.ports[0], {}, {}};
    bool interrupted = false;
    auto fail = [&](InitCode init, StageCode project, const std::string& why) {
        report.status(0, texts(init, project));
        if (interrupted) {
            report.result(0, "INTERRUPTED", why, "interrupted",
                          "the read of " + o.ports[0] + " was asked to stop; nothing was written");
        } else {
            const FailureCause cause = describe_failure(failure, names);
            report.result(0, "FAILED", why, cause.code, cause.detail);
        }
        return false;
    };

    report.status(0, texts(InitCode::waiting, StageCode::waiting));
    worker.Com_Port = o.ports[0];
    worker.start();
    // Until the worker's attempt to open its port has ended, bounded in time (not in steps,
    // which a test may shorten).
    const auto deadline = std::chrono::steady_clock::now() + connect_time;
    while (!worker.port_tried() && std::chrono::steady_clock::now() < deadline)
        settings.pause(step);
    if (worker.res_connessione() != 1) {
        failure.kind = RunFailure::Kind::port;
        failure.error = worker.open_error();
        return fail(InitCode::device_not_found, StageCode::waiting, "INIT : Device Not Found");
    }
    // The same check as before a write: a device whose marker does not allow it is not read.
    const MarkerCheck marker = check_marker(worker, [&] { settings.pause(step); });
    if (!marker.accepted) {
        failure.kind = RunFailure::Kind::marker;
        failure.link = marker.ended ? worker.last_failure() : Tarm_SER::Failure::silence;
        failure.error = marker.ended ? worker.failure_error() : 0;
        failure.marker = marker.marker;
        return fail(InitCode::protection, StageCode::project_protection, "INIT : PROTECTION");
    }
    report.status(0, texts(InitCode::ok, StageCode::reading));

    SectionReader reader(worker, settings.pause, [&settings] { return settings.stop_requests() > 0; });
    std::optional<DeviceImage> image;
    try {
        image = read_device_image(reader, {});
    } catch (const BankImageDamaged& e) {
        report.status(0, texts(InitCode::ok, StageCode::error));
        report.result(0, "FAILED", std::string("the configuration section holds no image: ") + e.what(), "no-image",
                      "the configuration section of the device on " + o.ports[0] + " holds no configuration image ("
                          + e.what() + "): has it ever been written?");
        return false;
    }
    if (!image) {
        failure = reader.failure();
        interrupted = reader.interrupted();
        return fail(InitCode::ok, StageCode::error, interrupted ? "stopped while reading" : "PROJECT : Error");
    }

    std::ostringstream written;
    const UnpackedProject project = unpack_bank_image(image->contents);
    try {
        write_project_folder(o.project_dir, project, image->bytes, written, o.force);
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
    for (std::string line; std::getline(lines, line);)
        report.note(0, line);
    for (const std::string& note : unpacked_project_notes(project))
        err << "brevolt-update: " << printable_text(o.ports[0]) << ": note: " << note << '\n';
    for (const std::string& note : image->notes)
        err << "brevolt-update: " << printable_text(o.ports[0]) << ": note: " << note << '\n';
    report.result(0, "OK", {});
    return true;
}
