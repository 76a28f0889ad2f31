#include "platform/port_list.h"

#include "platform/descriptor.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct SplitName {
    std::string prefix;
    bool has_number;
    unsigned long number;
};

SplitName split(const std::string& name)
{
    std::size_t i = name.size();
    while (i > 0 && name[i - 1] >= '0' && name[i - 1] <= '9')
        --i;
    SplitName s{name.substr(0, i), i < name.size(), 0};
    // Long runs of digits are compared by length first, so no overflow matters.
    if (s.has_number && name.size() - i <= 9)
        s.number = std::stoul(name.substr(i));
    return s;
}

// Whether the device answers an open: free, held by another program (its lock is taken, or it
// refuses a second opener), or closed to this user.
bool port_exists(const std::string& path)
{
    const Descriptor fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return errno == EBUSY || errno == EACCES || errno == EPERM;
    // Whether another program holds its lock or not, a terminal there is the port.
    return ::isatty(fd.get()) != 0;
}

} // namespace

std::vector<ExtraPort> parse_extra_ports(const std::string& text)
{
    std::vector<ExtraPort> ports;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(start, end - start);
        const std::size_t equals = entry.find('=');
        if (equals != std::string::npos && equals > 0 && equals + 1 < entry.size())
            ports.push_back({entry.substr(0, equals), entry.substr(equals + 1)});
        start = end + 1;
    }
    return ports;
}

std::vector<ExtraPort> answering_extra_ports(const std::vector<ExtraPort>& ports)
{
    std::vector<ExtraPort> answering;
    for (const ExtraPort& port : ports) {
        if (port_exists(port.device))
            answering.push_back(port);
    }
    return answering;
}

bool port_name_less(const std::string& a, const std::string& b)
{
    const SplitName x = split(a);
    const SplitName y = split(b);
    if (x.prefix != y.prefix)
        return x.prefix < y.prefix;
    if (x.has_number != y.has_number)
        return !x.has_number;
    const std::size_t dx = a.size() - x.prefix.size();
    const std::size_t dy = b.size() - y.prefix.size();
    if (dx > 9 || dy > 9)
        return dx != dy ? dx < dy : a < b;
    if (x.number != y.number)
        return x.number < y.number;
    return a < b;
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
        if (port_exists(dev_dir + "/" + name))
            ports.push_back(name);
    }
    std::sort(ports.begin(), ports.end(), port_name_less);
    return ports;
}
