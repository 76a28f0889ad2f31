/*
 * Turns one port's examination into an indented text block or a one-line JSON object, and runs the
 * doctor command over the ports given. run_doctor examines the ports one after another and prints
 * and flushes each result before it examines the next. It folds answered_every_read into the exit
 * status. doctor first opens the trace and refuses the run if that fails. It then builds
 * DoctorSettings with a stop check that latches, and hands run_doctor's status to the trace to
 * finish. Both printed forms draw on the same findings and the same doctor_advice list.
 */
#include "updater/cli/doctor_report.h"

#include "platform/json_text.h"
#include "platform/message_text.h"
#include "platform/port_info.h"
#include "platform/serial/serial_port.h"
#include "updater/cli/brevolt_update.h"
#include "updater/cli/console_report.h"
#include "updater/cli/doctor_advice.h"
#include "updater/cli/port_listing.h"
#include "updater/cli/run_trace.h"
#include "updater/sequence/failure_cause.h"

#include <algorithm>
#include <ostream>
#include <string_view>

namespace {

// Each text is escaped by json_string before json_array joins them, so advice never reaches the
// array unescaped.
std::string json_strings(const std::vector<std::string>& texts)
{
    std::vector<std::string> values;
    for (const std::string& t : texts)
        values.push_back(json_string(t));
    return json_array(values);
}

} // namespace

std::string doctor_text(const PortFindings& f)
{
    const SerialPortInfo& p = f.info;
    // Names as given or as the system tells them: shown, never obeyed, and a line each.
    std::string text = printable_text(f.port) + "\n";
    // The device line appears only when the typed port and the system's device differ under
    // port_key, so another spelling of the same port adds no line.
    if (port_key(p.device) != port_key(f.port))
        text += "  device: " + printable_text(p.device) + "\n";
    if (!p.stable_name.empty())
        text += "  stable name: " + printable_text(p.stable_name) + "\n";
    if (!p.driver.empty())
        text += "  driver: " + printable_text(p.driver) + "\n";
    if (p.usb)
        text += "  USB: " + usb_text(p) + "\n";
    if (p.latency_timer_ms >= 0)
        text += "  latency timer: " + std::to_string(p.latency_timer_ms) + " ms\n";
    // An interrupted examination that never opened the port prints no opens line, because opening
    // was never tried; JSON gives null for the same case. Low latency is only reported when
    // SerialPort::low_latency_asked() is true.
    if (f.cause != Cause::interrupted || f.opened)
        text += !f.opened ? std::string("  opens: no\n")
            : !SerialPort::low_latency_asked()
            ? std::string("  opens: yes\n")
            : std::string("  opens: yes, low latency ") + (f.low_latency ? "granted" : "not granted") + "\n";
    // Needs at least one read. "answered" counts the recorded round trips, so 5 reads with 3
    // answers prints "3 of 5 reads answered".
    if (f.reads > 0) {
        text += "  marker: " + (f.marker ? marker_text(*f.marker) : std::string("none read")) + " ("
            + std::to_string(f.round_trips_ms.size()) + " of " + std::to_string(f.reads) + " reads answered)\n";
    }
    // The ratio is the median over the marker read's wire time. For example, a 23.7 ms median
    // against 23.2 ms on the wire prints about 1.02 times.
    if (const auto r = round_trips(f))
        text += "  round trip: median " + ms_text(r->median_ms) + ", worst " + ms_text(r->worst_ms) + "; on the wire "
            + ms_text(marker_read_wire_ms()) + " (median " + ratio_text(r->median_ms / marker_read_wire_ms())
            + " times)\n";
    if (f.cause != Cause::none)
        text += "  cause: " + std::string(cause_word(f.cause)) + ": " + printable_text(f.detail) + "\n";
    for (const std::string& a : doctor_advice(f)) {
        // An advice's own lines are kept; what they quote is escaped.
        std::string indented;
        // Splits the advice at each '\n'. The condition start <= size lets the loop run once for
        // an empty advice and once more after a trailing line end. For "a\nb" this gives "a" and
        // then "\n    b"; each piece is escaped on its own, so the breaks survive as indented
        // lines.
        for (std::size_t start = 0; start <= a.size();) {
            // find gives npos when no line end is left, and min clamps that to the advice's size.
            const std::size_t end = std::min(a.find('\n', start), a.size());
            indented += (start > 0 ? "\n    " : "") + printable_text(std::string_view(a).substr(start, end - start));
            start = end + 1;
        }
        text += "  advice: " + indented + "\n";
    }
    return text;
}

std::string doctor_json(const PortFindings& f)
{
    const SerialPortInfo& p = f.info;
    // Empty system texts become JSON null rather than "".
    const auto text_or_null = [](const std::string& t) { return t.empty() ? std::nullopt : std::optional(t); };
    JsonFields o;
    // can_open is null only when an interrupted examination never opened the port. cause and
    // detail become null when their text is empty.
    o.integer("schema", ConsoleReport::Json_Schema)
        .text("port", f.port)
        .text("device", p.device)
        .text_or_null("stable_name", text_or_null(p.stable_name))
        .text_or_null("driver", text_or_null(p.driver))
        .raw("usb", usb_json(p))
        .raw("can_open",
             f.opened                            ? "true"
                 : f.cause == Cause::interrupted ? "null"
                                                 : "false") // null: never tried
        .text_or_null("cause", text_or_null(std::string(cause_word(f.cause))))
        .text_or_null("detail", text_or_null(f.detail));
    if (p.latency_timer_ms >= 0)
        o.integer("latency_timer_ms", p.latency_timer_ms);
    else
        o.null("latency_timer_ms");
    // null when the port was not opened or low latency was not asked for; otherwise it says
    // whether low latency was granted.
    o.raw("low_latency",
          !f.opened || !SerialPort::low_latency_asked() ? "null"
              : f.low_latency                           ? "true"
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

// Text blocks are separated by a blank line, and JSON gives one object per line. Every port is
// examined even after one fails.
int run_doctor(const std::vector<std::string>& ports, bool json, std::ostream& out, const DoctorSettings& settings)
{
    bool all_answered = true;
    for (std::size_t i = 0; i < ports.size(); ++i) {
        const PortFindings f = examine_port(ports[i], settings);
        // Once false, it stays false, and && skips answered_every_read for the later ports.
        all_answered = all_answered && answered_every_read(f);
        if (json)
            out << doctor_json(f);
        else
            out << (i > 0 ? "\n" : "") << printable_lines(doctor_text(f));
        out << std::flush;
    }
    return all_answered ? 0 : 1;
}

namespace {

void doctor_options(DoctorOptions& o, OptionSink& sink)
{
    sink.flag("--json", o.json);
    sink.ports(o.ports);
    RunTrace::add_option(o.trace, sink);
}

// The trace option is checked only once the ports pass.
std::optional<std::string> check_doctor(DoctorOptions& o, const OptionGiven& given)
{
    if (auto why = ports_problem(o.ports))
        return why;
    return RunTrace::check(o.trace, given);
}

int doctor(const DoctorOptions& o, std::ostream& out, std::ostream& err, const RunSettings& settings)
{
    std::optional<RunTrace> trace;
    // A trace that cannot be opened refuses the run as file_unusable before any port is examined.
    if (const auto why = open_trace(trace, o.trace, false, false))
        return refuse_run(out, err, o.json, Cause::file_unusable, *why);
    DoctorSettings doctor;
    doctor.trace = trace->link();
    doctor.pause = settings.pause;
    // Latches the first stop request. settings.stop_requests may consume what it counts, as main's
    // take() does, so a later call could see zero; every later call still returns true.
    doctor.stop_asked = [&settings, asked = false]() mutable {
        asked = asked || settings.stop_requests() > 0;
        return asked;
    };
    return trace->finish(run_doctor(o.ports, o.json, out, doctor), err);
}

} // namespace

Command doctor_command()
{
    return describe_command<DoctorOptions>({"doctor",
                                            "doctor PORT... [--json] [--trace FILE]",
                                            "why an update on PORT would be slow or fail: what the port is, whether\n"
                                            "this user may open it, its latency, and a few timed reads of the device\n"
                                            "marker against their time on the wire, with advice; writes nothing",
                                            {},
                                            doctor_options,
                                            check_doctor,
                                            doctor});
}
