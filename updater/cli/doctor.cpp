#include "updater/cli/doctor.h"

#include "platform/json_text.h"
#include "platform/message_text.h"
#include "platform/serial/serial_port.h"
#include "updater/cli/console_report.h"
#include "updater/cli/port_listing.h"
#include "updater/link/boot_link.h"
#include "updater/link/frames.h"
#include "updater/link/serial_link_port.h"
#include "updater/sequence/failure_cause.h"
#include "updater/sequence/marker_check.h"
#include "updater/transfer/memory_map.h"
#include "updater/transfer/tarm_ser.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <exception>
#include <ostream>
#include <system_error>

namespace {

using Clock = std::chrono::steady_clock;

// The marker lies in program memory, the frames' kind 0.
constexpr std::uint8_t program_memory = 0;

// The marker check's cause and sentence for what the reads found.
void marker_failed(PortFindings& f, const RunFailure& failure)
{
    const FailureCause cause = describe_failure(failure, CauseNames{f.port, {}, {}});
    f.cause = cause.code;
    f.detail = cause.detail;
}

void interrupted(PortFindings& f)
{
    f.cause = "interrupted";
    f.detail = "the examination of " + f.port + " was asked to stop before it ended";
}

// A word a POSIX shell takes as it is: between single quotes unless it needs none.
std::string shell_word(const std::string& text)
{
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.'
            || c == '_' || c == '-' || c == ':' || c == '+' || c == ',' || c == '=';
    });
    if (plain)
        return text;
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A kernel driver's name as a udev rule may match it; anything else is left out of the rule.
bool plain_driver_name(const std::string& name)
{
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::string ms_text(double ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

std::string ratio_text(double ratio)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    return text;
}

std::string permission_advice(const PortFindings& f)
{
    const PortOwnership& o = f.ownership;
    if (joining_group_lets_in(o) && o.standing == GroupStanding::NotMember)
        return "Add this user to the group " + o.group
            + ", then log out and in again (or start a new login shell with 'su - $USER'):\n  sudo usermod -aG "
            + shell_word(o.group) + " \"$USER\"";
    if (joining_group_lets_in(o) && o.standing == GroupStanding::JoinedNotInLogin)
        return "Log out and in again (or start a new login shell with 'su - $USER'): this user is in the group "
            + o.group + ", but this login started before it joined.";
    return "Ask the administrator of this machine to let this user read and write " + f.port + ".";
}

std::string latency_timer_advice(const PortFindings& f)
{
    std::string rule = "ACTION==\"add\", SUBSYSTEM==\"usb-serial\", ";
    if (plain_driver_name(f.info.driver))
        rule += "DRIVER==\"" + f.info.driver + "\", ";
    rule += "ATTR{latency_timer}=\"1\"";
    return "The adapter's latency timer is " + std::to_string(f.info.latency_timer_ms)
        + " ms: it holds what the device sends for up to that long before this computer sees it"
        + (f.low_latency ? "" : ", and its driver did not grant low latency")
        + ". Set the timer to 1 ms for good with a udev rule, then load the rule (or plug the adapter in "
          "again):\n  echo '"
        + rule + "' | sudo tee /etc/udev/rules.d/99-brevolt-serial.rules\n"
        + "  sudo udevadm control --reload && sudo udevadm trigger --action=add --subsystem-match=usb-serial";
}

std::string slow_line_advice(const RoundTrips& r)
{
    return "A marker read takes " + ratio_text(r.median_ms / marker_read_wire_ms()) + " times its time on the wire ("
        + ms_text(r.median_ms) + " against " + ms_text(marker_read_wire_ms())
        + "), and each block of an update takes longer in the same way: something between this computer and the "
          "device adds time. It may be the line (an adapter, a serial server or a virtual machine's port that holds "
          "the "
          "bytes back), a busy computer, or a slow device.";
}

std::string json_strings(const std::vector<std::string>& texts)
{
    std::vector<std::string> values;
    for (const std::string& t : texts)
        values.push_back(json_string(t));
    return json_array(values);
}

} // namespace

double marker_read_wire_ms()
{
    constexpr double bits_per_character = 10; // a start bit, 8 data bits, a stop bit
    return (command_frame_size + BootLink::answer_min_size) * bits_per_character * 1000.0 / Tarm_SER::bit_rate;
}

bool answered_every_read(const PortFindings& f)
{
    return f.opened && f.reads > 0 && f.round_trips_ms.size() == static_cast<std::size_t>(f.reads)
        && f.cause != "interrupted";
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

    SerialPort line;
    try {
        Tarm_SER::set_line(line, port);
        line.open();
        line.set_dtr(true);
    } catch (const std::exception& e) {
        const auto* system = dynamic_cast<const std::system_error*>(&e);
        const int error = system ? system->code().value() : EIO;
        const PortProblem problem = describe_open_failure(port, error);
        f.info.can_open = false;
        f.info.why_not = problem.detail;
        f.cause = problem.cause;
        f.detail = problem.detail;
        if (problem.cause == "permission")
            f.ownership = port_ownership(port);
        return f;
    }
    f.opened = true;
    f.info.can_open = true;
    f.info.why_not.clear();
    f.low_latency = line.low_latency();
    line.purge_input(); // what an earlier program left unread is no one's answer
    settings.pause(doctor_settle);
    // Bytes that came unasked answer nothing: on a line that talks by itself any read would seem
    // answered, with whatever the line said.
    if (line.bytes_waiting() > 0) {
        f.cause = "bad-answer";
        f.detail = "bytes arrived on " + f.port
            + " before any question was sent: something else talks on this line (a device that is not in boot "
              "mode, another program, a loose cable), so no answer on it can be told for the device's";
        return f;
    }

    SerialLinkPort link_port(line);
    BootLink link(link_port);
    for (int i = 0; i < settings.reads; ++i) {
        if (settings.stop_asked()) {
            interrupted(f);
            return f;
        }
        ++f.reads;
        const Clock::time_point sent = Clock::now();
        link.send_command(program_memory, marker_address, command_read_block, block_size);
        const bool answered = link.read_answer();
        const Clock::time_point taken = Clock::now();
        if (!answered) {
            RunFailure failure;
            failure.kind = RunFailure::Kind::marker;
            failure.link = Tarm_SER::failure_of(link);
            failure.error = link.last_error();
            marker_failed(f, failure);
            return f;
        }
        f.round_trips_ms.push_back(std::chrono::duration<double, std::milli>(taken - sent).count());
        if (!f.marker)
            f.marker = marker_word(link.buf_rd.data());
    }
    if (f.marker && !marker_allows_writing(*f.marker)) {
        RunFailure failure;
        failure.kind = RunFailure::Kind::marker;
        failure.marker = *f.marker;
        marker_failed(f, failure);
    }
    return f;
}

std::vector<std::string> doctor_advice(const PortFindings& f)
{
    std::vector<std::string> advice;
    if (f.cause == "permission")
        advice.push_back(permission_advice(f));
    else if (f.cause == "port-missing" || f.cause == "not-a-serial-port")
        advice.push_back("'brevolt-update list-ports' lists the serial ports of this computer, with their stable "
                         "names under /dev/serial/by-id.");
    else if (f.cause == "port-busy")
        advice.push_back("See which program holds the port, and close it:\n  fuser -v " + shell_word(f.port));
    else if (f.cause == "no-answer")
        advice.push_back("Put the converter in boot mode: turn it off, insert the boot jumper, turn it on again; the "
                         "BOOT led must blink quickly. Check that it is powered, that its RS232 port is wired to this "
                         "port, and that this is the port it is wired to ('brevolt-update list-ports').");
    else if (f.cause == "protected")
        advice.push_back("flash, verify and read-config stop at INIT : PROTECTION on this device: its marker does not "
                         "allow writing.");

    if (const auto r = round_trips(f); r && r->median_ms > slow_round_trip_ratio * marker_read_wire_ms()) {
        // Only an adapter whose timer sysfs shows can be told how to set it.
        if (f.info.usb && f.info.latency_timer_ms > 1)
            advice.push_back(latency_timer_advice(f));
        else
            advice.push_back(slow_line_advice(*r));
    }
    return advice;
}

std::string doctor_text(const PortFindings& f)
{
    const SerialPortInfo& p = f.info;
    std::string text = f.port + "\n";
    if (p.device != f.port)
        text += "  device: " + p.device + "\n";
    if (!p.stable_name.empty())
        text += "  stable name: " + p.stable_name + "\n";
    if (!p.driver.empty())
        text += "  driver: " + p.driver + "\n";
    if (p.usb)
        text += "  USB: " + usb_text(p) + "\n";
    if (p.latency_timer_ms >= 0)
        text += "  latency timer: " + std::to_string(p.latency_timer_ms) + " ms\n";
    if (f.cause != "interrupted" || f.opened)
        text += f.opened
            ? std::string("  opens: yes, low latency ") + (f.low_latency ? "granted" : "not granted") + "\n"
            : std::string("  opens: no\n");
    if (f.reads > 0) {
        text += "  marker: " + (f.marker ? marker_text(*f.marker) : std::string("none read")) + " ("
            + std::to_string(f.round_trips_ms.size()) + " of " + std::to_string(f.reads) + " reads answered)\n";
    }
    if (const auto r = round_trips(f))
        text += "  round trip: median " + ms_text(r->median_ms) + ", worst " + ms_text(r->worst_ms) + "; on the wire "
            + ms_text(marker_read_wire_ms()) + " (median " + ratio_text(r->median_ms / marker_read_wire_ms())
            + " times)\n";
    if (!f.cause.empty())
        text += "  cause: " + f.cause + ": " + f.detail + "\n";
    for (const std::string& a : doctor_advice(f)) {
        std::string indented;
        for (char c : a)
            indented += c == '\n' ? std::string("\n    ") : std::string(1, c);
        text += "  advice: " + indented + "\n";
    }
    return text;
}

std::string doctor_json(const PortFindings& f)
{
    const SerialPortInfo& p = f.info;
    const auto text_or_null = [](const std::string& t) { return t.empty() ? std::nullopt : std::optional(t); };
    JsonFields o;
    o.integer("schema", ConsoleReport::Json_Schema)
        .text("port", f.port)
        .text("device", p.device)
        .text_or_null("stable_name", text_or_null(p.stable_name))
        .text_or_null("driver", text_or_null(p.driver))
        .raw("usb", usb_json(p))
        .raw("can_open",
             f.opened                       ? "true"
                 : f.cause == "interrupted" ? "null"
                                            : "false") // null: never tried
        .text_or_null("cause", text_or_null(f.cause))
        .text_or_null("detail", text_or_null(f.detail));
    if (p.latency_timer_ms >= 0)
        o.integer("latency_timer_ms", p.latency_timer_ms);
    else
        o.null("latency_timer_ms");
    o.raw("low_latency",
          !f.opened           ? "null"
              : f.low_latency ? "true"
                              : "false")
        .integer("reads", f.reads)
        .integer("answered", static_cast<std::int64_t>(f.round_trips_ms.size()))
        .text_or_null("marker", f.marker ? std::optional(marker_text(*f.marker)) : std::nullopt);
    if (const auto r = round_trips(f))
        o.raw("round_trip_ms", JsonFields().number("median", r->median_ms).number("worst", r->worst_ms).str());
    else
        o.null("round_trip_ms");
    o.number("wire_ms", marker_read_wire_ms()).raw("advice", json_strings(doctor_advice(f)));
    return o.str() + "\n";
}

int run_doctor(const std::vector<std::string>& ports, bool json, std::ostream& out, const DoctorSettings& settings)
{
    bool all_answered = true;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const PortFindings f = examine_port(ports[i], settings);
        all_answered = all_answered && answered_every_read(f);
        if (json)
            out << doctor_json(f);
        else
            out << (i > 0 ? "\n" : "") << printable_lines(doctor_text(f));
        out << std::flush;
    }
    return all_answered ? 0 : 1;
}
