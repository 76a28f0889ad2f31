#include "updater/cli/doctor.h"

#include "updater/link/boot_link.h"
#include "updater/link/frames.h"
#include "updater/sequence/device_session.h"
#include "updater/sequence/failure_cause.h"
#include "updater/sequence/marker_check.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

namespace {

// The marker check's cause and sentence for what the reads found.
void marker_failed(PortFindings& f, const RunFailure& failure)
{
    const FailureCause cause = describe_failure(failure, CauseNames{f.port, {}, {}});
    f.cause = cause.code;
    f.detail = cause.detail;
}

void interrupted(PortFindings& f)
{
    f.cause = Cause::interrupted;
    f.detail = "the examination of " + f.port + " was asked to stop before it ended";
}

} // namespace

double marker_read_wire_ms()
{
    constexpr double bits_per_character = 10; // a start bit, 8 data bits, a stop bit
    return (command_frame_size + BootLink::answer_min_size) * bits_per_character * 1000.0 / BootLink::bit_rate;
}

bool answered_every_read(const PortFindings& f)
{
    return f.opened && f.reads > 0 && f.round_trips_ms.size() == static_cast<std::size_t>(f.reads)
        && f.cause != Cause::interrupted;
}

std::optional<RoundTrips> round_trips(const PortFindings& f)
{
    if (f.round_trips_ms.empty())
        return std::nullopt;
    std::vector<double> sorted = f.round_trips_ms;
    std::sort(sorted.begin(), sorted.end());
    const std::size_t n = sorted.size();
    RoundTrips r;
    r.median_ms = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    r.worst_ms = sorted.back();
    return r;
}

PortFindings examine_port(const std::string& port, const DoctorSettings& settings)
{
    PortFindings f;
    f.port = port;
    f.info.device = port;
    if (settings.stop_asked()) {
        interrupted(f);
        return f;
    }
    f.info = settings.describe(port);

    // Opened as the updater opens it: by the device session's worker, with its line settings
    // and DTR on. Without a pause of the session's own: the doctor settles below.
    DeviceSession device(port, {}, settings.trace);
    if (!device.open(settings.pause, {})) {
        const PortProblem problem = describe_open_failure(port, device.failure().error);
        f.info.can_open = false;
        f.info.why_not = problem.detail;
        f.cause = problem.cause;
        f.detail = problem.detail;
        if (problem.cause == Cause::permission)
            f.ownership = port_ownership(port);
        return f;
    }
    f.opened = true;
    f.info.can_open = true;
    f.info.why_not.clear();
    f.low_latency = device.low_latency();
    device.discard_input(); // what an earlier program left unread is no one's answer
    settings.pause(DeviceSession::port_open_time);
    // Bytes that came unasked answer nothing: on a line that talks by itself any read would seem
    // answered, with whatever the line said.
    if (device.bytes_waiting() > 0) {
        f.cause = Cause::bad_answer;
        f.detail = "bytes arrived on " + f.port
            + " before any question was sent: something else talks on this line (a device that is not in boot "
              "mode, another program, a loose cable), so no answer on it can be told for the device's";
        return f;
    }

    for (int i = 0; i < settings.reads; ++i) {
        if (settings.stop_asked()) {
            interrupted(f);
            return f;
        }
        ++f.reads;
        // The worker times each read on its own thread, from the frame sent to the answer taken.
        const auto wait_step = [] { std::this_thread::sleep_for(std::chrono::milliseconds(1)); };
        const MarkerCheck read = device.check_marker(wait_step);
        if (!read.answered) {
            device.look_for_late_answer(wait_step);
            marker_failed(f, device.failure());
            return f;
        }
        f.round_trips_ms.push_back(read.round_trip_ms);
        if (!f.marker)
            f.marker = read.marker;
    }
    if (f.marker && !marker_allows_writing(*f.marker)) {
        RunFailure failure;
        failure.kind = RunFailure::Kind::marker;
        failure.marker = *f.marker;
        marker_failed(f, failure);
    }
    return f;
}
