#include "updater/cli/device_read.h"

#include "updater/cli/brevolt_update.h"
#include "updater/sequence/device_session.h"
#include "updater/sequence/failure_cause.h"

namespace {

constexpr std::chrono::milliseconds step{10};

} // namespace

bool report_read_failed(const DeviceSession& device, ConsoleReport& report, const ReadTexts& texts, InitCode init,
                        StageCode read, const std::string& why)
{
    report.status(0, texts(init, read));
    if (device.interrupted()) {
        report.result(0, "INTERRUPTED", why, Cause::interrupted,
                      "the read of " + device.port() + " was asked to stop; nothing was written");
    } else {
        const FailureCause cause = describe_failure(device.failure(), {device.port(), {}, {}});
        report.result(0, "FAILED", why, cause.code, cause.detail);
    }
    return false;
}

bool open_for_reading(DeviceSession& device, ConsoleReport& report, const ReadTexts& texts, StageCode protection,
                      const RunSettings& settings)
{
    report.status(0, texts(InitCode::waiting, StageCode::waiting));
    // No pause of its own: the session waits for the worker's attempt to open the port.
    if (!device.open(settings.pause, {}))
        return report_read_failed(device, report, texts, InitCode::device_not_found, StageCode::waiting,
                                  "INIT : Device Not Found");
    // The same check as before a write: a device whose marker does not allow it is not read.
    const auto wait_step = [&] { settings.pause(step); };
    const MarkerCheck marker = device.check_marker(wait_step);
    if (!marker.accepted) {
        if (!marker.answered)
            device.look_for_late_answer(wait_step); // a late device is told apart from a silent one
        return report_read_failed(device, report, texts, InitCode::protection, protection, "INIT : PROTECTION");
    }
    report.status(0, texts(InitCode::ok, StageCode::reading));
    return true;
}
