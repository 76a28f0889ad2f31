/*
 * Turns one port's doctor findings into lines of advice. At most one line comes from the cause:
 * permission, a missing or non-serial port, a busy port, no answer, a late answer or protected
 * memory. A second line is added when the median round trip exceeds slow_round_trip_ratio times
 * the wire time. It is a udev rule for a USB adapter whose latency timer is above 1 ms, otherwise
 * a note about the slow line. Commands that hold names the user gives are quoted with shell_word.
 */
#include "updater/cli/doctor_advice.h"
#include "platform/port_info.h"
#include "platform/port_problem.h"

#include <algorithm>
#include <cstdio>

namespace {

// A word a POSIX shell takes as it is: between single quotes unless it needs none.
std::string shell_word(const std::string& text)
{
    // Only this character set passes unquoted, and an empty text is quoted as ''; "dialout" stays
    // as it is, and "my group" becomes 'my group'.
    const bool plain = !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/' || c == '.'
            || c == '_' || c == '-' || c == ':' || c == '+' || c == ',' || c == '=';
    });
    if (plain)
        return text;
    std::string quoted = "'";
    // Each single quote closes the quoting, adds an escaped quote and reopens it, so it's becomes
    // 'it'\''s'.
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// A kernel driver's name as a udev rule may match it; anything else is left out of the rule.
bool plain_driver_name(const std::string& name)
{
    // The name lands inside double quotes within a single-quoted echo, so only letters, digits, _
    // and - are allowed; any other name drops the DRIVER match and the rule covers every
    // usb-serial adapter.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::string permission_advice(const PortFindings& f)
{
    const PortOwnership& o = f.ownership;
    // Joining the group helps only when the ownership says it lets this user in; every other case
    // goes to the administrator.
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
    // The driver clause is added only when the driver failed to grant low latency.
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
    // A 35.55 ms median against a wire time of about 23.7 ms gives "1.50 times".
    return "A marker read takes " + ratio_text(r.median_ms / marker_read_wire_ms()) + " times its time on the wire ("
        + ms_text(r.median_ms) + " against " + ms_text(marker_read_wire_ms())
        + "), and each block of an update takes longer in the same way: something between this computer and the "
          "device adds time. It may be the line (an adapter, a serial server or a virtual machine's port that holds "
          "the "
          "bytes back), a busy computer, or a slow device.";
}

} // namespace

std::string ms_text(double ms)
{
    char text[32];
    // One decimal, so 23.68 gives "23.7 ms"; 32 bytes holds any double this format prints.
    std::snprintf(text, sizeof text, "%.1f ms", ms);
    return text;
}

std::string ratio_text(double ratio)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", ratio);
    return text;
}

std::vector<std::string> doctor_advice(const PortFindings& f)
{
    std::vector<std::string> advice;
    // This is an else-if chain, so a cause outside it adds nothing here.
    if (f.cause == Cause::permission)
        advice.push_back(permission_advice(f));
    else if (f.cause == Cause::port_missing || f.cause == Cause::not_a_serial_port)
        advice.push_back(stable_names_folder().empty()
                             ? std::string("'brevolt-update list-ports' lists the serial ports of this computer.")
                             : "'brevolt-update list-ports' lists the serial ports of this computer, with their "
                               "stable names under "
                                 + stable_names_folder() + ".");
    else if (f.cause == Cause::port_busy)
        advice.push_back(port_holder_command().empty() ? "Close the program that holds " + f.port
                                 + " (a terminal program, another updater, the configuration tool's wizard)."
                                                       : "See which program holds the port, and close it:\n  "
                                 + port_holder_command() + " " + shell_word(f.port));
    else if (f.cause == Cause::no_answer)
        advice.push_back("Put the converter in boot mode: turn it off, insert the boot jumper, turn it on again; the "
                         "BOOT led must blink quickly. Check that it is powered, that its RS232 port is wired to this "
                         "port, and that this is the port it is wired to ('brevolt-update list-ports').");
    else if (f.cause == Cause::late_answer)
        advice.push_back("The device answers, so it is powered and in boot mode, but its answers come late. Connect "
                         "it without what holds them back: to a serial port of this computer or a plain USB serial "
                         "adapter, without a serial server, a radio or network link, or a virtual machine's port "
                         "between; then run the doctor again.");
    else if (f.cause == Cause::protected_memory)
        advice.push_back("flash, verify and read-config stop at INIT : PROTECTION on this device: its marker does not "
                         "allow writing.");

    // This check runs whatever the cause was; round_trips gives nothing when no read was answered,
    // so there is then no slow-line advice.
    if (const auto r = round_trips(f); r && r->median_ms > slow_round_trip_ratio * marker_read_wire_ms()) {
        // Only an adapter whose timer sysfs shows can be told how to set it.
        if (f.info.usb && f.info.latency_timer_ms > 1)
            advice.push_back(latency_timer_advice(f));
        else
            advice.push_back(slow_line_advice(*r));
    }
    // A port with no cause on a quick line gets an empty list.
    return advice;
}
