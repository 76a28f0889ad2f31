#include "platform/port_list.h"

#include "platform/win32/port_devices.h"
#include "platform/win32/port_handle.h"

#include <cerrno>

#include <windows.h>

// Free, held by another program, or closed to this user.
bool port_answers(const std::string& device)
{
    int error = 0;
    OpenPort port = open_port(device, error);
    close_port(port);
    return error == 0 || error == EBUSY || error == EACCES;
}

std::string port_device_path(const std::string&, const std::string& name) { return device_namespace_name(name); }

// Windows keeps its own list of the ports there are; nothing needs to be probed.
std::vector<std::string> list_serial_ports(const std::string&, const std::string&)
{
    std::vector<std::string> names;
    for (const ComPort& port : present_com_ports())
        names.push_back(port.name);
    return names;
}
