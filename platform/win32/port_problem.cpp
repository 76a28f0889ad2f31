#include "platform/port_problem.h"

#include "platform/port_list.h"
#include "platform/win32/port_handle.h"

#include <cerrno>

#include <windows.h>

namespace {

// "COM1, COM3 and COM5".
std::string listed(const std::vector<std::string>& names)
{
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " and " : ", ";
        text += names[i];
    }
    return text;
}

std::string ports_there_are()
{
    const std::vector<std::string> ports = list_serial_ports();
    if (ports.empty())
        return "This computer has no COM port now.";
    return "The COM ports there are now: " + listed(ports) + ".";
}

} // namespace

std::string not_a_serial_port(const std::string& path)
{
    // A device's name is no file to look at: what it is shows only once it is open.
    if (is_device_name(path))
        return {};
    const DWORD attributes = GetFileAttributesW(port_open_name(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return {};
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? "a folder" : "a regular file";
}

// Windows gives a port no owner, group or mode that this user could change.
PortOwnership port_ownership(const std::string&) { return {}; }

PortProblem describe_permission_failure(const std::string& port, int error, const PortOwnership&)
{
    return describe_open_failure(port, error);
}

PortProblem describe_open_failure(const std::string& port, int error)
{
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return {Cause::port_missing,
                cannot_open_text(port, error)
                    + " The port is not there: check that the adapter is plugged in and the port's name is right. "
                    + ports_there_are()};
    // Windows refuses access to a COM port that another program has open.
    case EBUSY:
    case EWOULDBLOCK:
    case EACCES:
    case EPERM:
        return {Cause::port_busy,
                cannot_open_text(port, error) + " Another program has " + port
                    + " open: close it (a terminal program, another updater, the configuration tool's wizard), then "
                      "try again."};
    case ENOTTY:
    case EISDIR:
    case ENOTDIR:
    case EINVAL: return not_a_serial_port_problem(port, error, "It is a device but not a serial port.");
    default: return {Cause::port_error, cannot_open_text(port, error)};
    }
}

std::string port_holder_command() { return {}; }
