#include "platform/port_info.h"

#include "platform/port_problem.h"
#include "platform/win32/port_devices.h"
#include "platform/win32/port_handle.h"

#include <cerrno>

#include <windows.h>

// What Windows tells of a port without asking the drivers: its COM name and the device object
// behind it. The USB details (vendor, product, serial) would take SetupAPI's walk of the device
// tree for each port, and wine has none to give; the COM name itself is stable already, since
// Windows keeps it with the adapter.

namespace {

void probe(SerialPortInfo& info)
{
    const int error = probe_serial_port(info.device);
    info.can_open = error == 0;
    if (error != 0)
        info.why_not = describe_open_failure(info.device, error).detail;
}

SerialPortInfo described(const ComPort& port)
{
    SerialPortInfo info;
    info.device = port.name;
    info.driver = port.device;
    probe(info);
    return info;
}

} // namespace

int probe_serial_port(const std::string& path)
{
    // A file or a folder is told apart without opening it, as on Linux.
    if (!is_device_name(path)) {
        const DWORD attributes = GetFileAttributesW(port_open_name(path).c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES)
            return attributes & FILE_ATTRIBUTE_DIRECTORY ? EISDIR : ENOTTY;
    }
    int error = 0;
    OpenPort port = open_port(path, error);
    close_port(port);
    return error;
}

std::vector<SerialPortInfo> describe_serial_ports(const std::string&, const std::string&, const std::string&)
{
    std::vector<SerialPortInfo> ports;
    for (const ComPort& port : present_com_ports())
        ports.push_back(described(port));
    return ports;
}

SerialPortInfo describe_serial_port(const std::string& path, const std::string&, const std::string&, const std::string&)
{
    for (const ComPort& port : present_com_ports()) {
        if (port_key(port.name) == port_key(path))
            return described(port);
    }
    SerialPortInfo info;
    info.device = path;
    probe(info);
    return info;
}

std::string stable_port_name(const std::string&, const std::string&) { return {}; }

std::string stable_names_folder() { return {}; }
