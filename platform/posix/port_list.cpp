#include "platform/port_list.h"

#include "platform/descriptor.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

std::string port_device_path(const std::string& dev_dir, const std::string& name) { return dev_dir + "/" + name; }

// Free, held by another program (its lock is taken, or it refuses a second opener), or closed to
// this user.
bool port_answers(const std::string& device)
{
    const Descriptor fd(::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return errno == EBUSY || errno == EACCES || errno == EPERM;
    // Whether another program holds its lock or not, a terminal there is the port.
    return ::isatty(fd.get()) != 0;
}

std::vector<std::string> list_serial_ports(const std::string& sys_class_tty, const std::string& dev_dir)
{
    std::vector<std::string> ports;
    std::error_code ec;
    for (fs::directory_iterator it(sys_class_tty, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code dev_ec;
        // Virtual terminals and the like have no device behind them.
        if (!fs::exists(it->path() / "device", dev_ec))
            continue;
        if (port_answers(port_device_path(dev_dir, name)))
            ports.push_back(name);
    }
    std::sort(ports.begin(), ports.end(), port_name_less);
    return ports;
}
