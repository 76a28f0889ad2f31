#include "updater/cli/command.h"

#include "platform/file_identity.h"
#include "platform/port_info.h"

#include <set>

namespace {

// Two names of one port (a link and its terminal; on Windows com5 and \\.\COM5): two workers on
// one line would fail each other.
std::optional<std::string> one_port_two_names(const std::vector<std::string>& ports)
{
    std::vector<std::optional<FileIdentity>> identities;
    for (const std::string& port : ports)
        identities.push_back(file_identity(port));
    for (std::size_t i = 0; i < ports.size(); ++i)
        for (std::size_t j = i + 1; j < ports.size(); ++j)
            if (port_key(ports[i]) == port_key(ports[j]) || (identities[i] && identities[i] == identities[j]))
                return ports[i] + " and " + ports[j] + " name the same port: a port is named twice";
    return std::nullopt;
}

} // namespace

std::optional<std::string> ports_problem(const std::vector<std::string>& ports)
{
    for (const std::string& port : ports)
        if (port.empty())
            return "an empty port name";
    if (ports.empty())
        return "no port given";
    if (std::set<std::string>(ports.begin(), ports.end()).size() != ports.size())
        return "a port is named twice";
    return one_port_two_names(ports);
}
