/*
 * Lists serial ports for list-ports, and formats a port's USB adapter for both list-ports and
 * doctor. list_ports prints each port the system describes. It then prints the ports named in
 * BREVOLT_EXTRA_PORTS that answer, each as a text block or one JSON object per line. Texts from
 * the system pass through printable_text or quoted_value before reaching the terminal. Empty
 * values become "-" in text and null in JSON.
 */
#include "updater/cli/port_listing.h"

#include "platform/json_text.h"
#include "platform/message_text.h"
#include "platform/port_info.h"
#include "platform/port_list.h"
#include "updater/cli/console_report.h"

#include <cstdlib>
#include <optional>
#include <ostream>
#include <vector>

namespace {

// Names the system tells (a device, a driver, an adapter's numbers): shown, never obeyed.
std::string or_dash(const std::string& text) { return text.empty() ? "-" : printable_text(text); }

// An empty text is reported as null instead of an empty JSON string.
std::optional<std::string> text_or_null(const std::string& text)
{
    return text.empty() ? std::nullopt : std::optional(text);
}

// The adapter's own texts are outside text: a terminal must show them, never obey them.
std::string quoted_or_dash(const std::string& text) { return text.empty() ? "-" : quoted_value(text); }

// name is non-empty only for extra ports, and the text form shows it in parentheses after the
// device.
void print(std::ostream& out, bool json, const SerialPortInfo& p, const std::string& name)
{
    if (json) {
        JsonFields object;
        object.integer("schema", ConsoleReport::Json_Schema)
            .text("port", p.device)
            .text_or_null("name", text_or_null(name))
            .text_or_null("stable_name", text_or_null(p.stable_name))
            .text_or_null("driver", text_or_null(p.driver))
            .raw("usb", usb_json(p));
        if (p.latency_timer_ms >= 0)
            object.integer("latency_timer_ms", p.latency_timer_ms);
        else
            object.null("latency_timer_ms");
        // why_not is null whenever its text is empty.
        object.raw("can_open", p.can_open ? "true" : "false").text_or_null("why_not", text_or_null(p.why_not));
        out << object.str() << '\n';
        return;
    }
    out << printable_text(p.device);
    if (!name.empty())
        out << "  (" << printable_text(name) << ")";
    // The stable name and driver lines are always printed, with "-" when empty. The USB and
    // latency lines are left out when absent.
    out << "\n  stable name: " << or_dash(p.stable_name) << "\n  driver: " << or_dash(p.driver) << '\n';
    if (p.usb)
        out << "  USB: " << usb_text(p) << '\n';
    // A negative latency means it is unknown: the text form omits the line and JSON gives null.
    if (p.latency_timer_ms >= 0)
        out << "  latency timer: " << p.latency_timer_ms << " ms\n";
    out << "  " << (p.can_open ? std::string("can be opened") : "cannot be opened: " + printable_text(p.why_not))
        << '\n';
}

} // namespace

std::string usb_json(const SerialPortInfo& p)
{
    // A port that is no USB adapter gives the literal null rather than an object.
    if (!p.usb)
        return "null";
    return JsonFields()
        .text_or_null("vendor_id", text_or_null(p.vendor_id))
        .text_or_null("product_id", text_or_null(p.product_id))
        .text_or_null("manufacturer", text_or_null(p.manufacturer))
        .text_or_null("product", text_or_null(p.product))
        .text_or_null("serial_number", text_or_null(p.serial_number))
        .str();
}

std::string usb_text(const SerialPortInfo& p)
{
    if (!p.usb)
        return {};
    // A missing product id shows as a dash, for example "0403:-".
    return or_dash(p.vendor_id) + ':' + or_dash(p.product_id) + "  " + quoted_or_dash(p.manufacturer) + "  "
        + quoted_or_dash(p.product) + "  serial " + quoted_or_dash(p.serial_number);
}

// Always returns 0, even when no port is found. Only the text form says "no serial ports found",
// so empty JSON output means no ports.
int list_ports(std::ostream& out, bool json)
{
    std::size_t shown = 0;
    for (const SerialPortInfo& p : describe_serial_ports()) {
        print(out, json, p, {});
        ++shown;
    }
    // An unset variable is parsed as empty text. Extra ports that do not answer are left out, and
    // those that do are described by their device.
    const char* extra = std::getenv("BREVOLT_EXTRA_PORTS");
    for (const ExtraPort& e : answering_extra_ports(parse_extra_ports(extra ? extra : "")))
        print(out, json, describe_serial_port(e.device), e.name), ++shown;
    if (shown == 0 && !json)
        out << "no serial ports found\n";
    out << std::flush;
    return 0;
}

namespace {

void list_ports_options(ListPortsOptions& o, OptionSink& sink) { sink.flag("--json", o.json); }

// list-ports takes nothing but --json.
std::optional<std::string> check_list_ports(ListPortsOptions&, const OptionGiven&) { return std::nullopt; }

// The error stream and run settings are not needed here.
int run_list_ports(const ListPortsOptions& o, std::ostream& out, std::ostream&, const RunSettings&)
{
    return list_ports(out, o.json);
}

} // namespace

Command list_ports_command()
{
    return describe_command<ListPortsOptions>({"list-ports",
                                               "list-ports [--json]",
                                               "the serial ports, their stable names, drivers and USB adapters, and\n"
                                               "whether this user may open them",
                                               {},
                                               list_ports_options,
                                               check_list_ports,
                                               run_list_ports});
}
