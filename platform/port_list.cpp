/*
 * Orders port names by their leading letters and then by the number at their end, reads the extra
 * ports from a text of "NAME=DEVICE" entries, and keeps the extra ports whose device answers.
 */
#include "platform/port_list.h"

#include <string>

namespace {

struct SplitName {
    std::string prefix;
    bool has_number;
    unsigned long number;
};

// Splits off the run of digits at the end: "ttyUSB10" gives "ttyUSB" and 10, while "COM" has no
// number. A run over 9 digits keeps the number 0.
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

} // namespace

std::vector<ExtraPort> parse_extra_ports(const std::string& text)
{
    std::vector<ExtraPort> ports;
    std::size_t start = 0;
    // The test uses <= so that the last entry is visited. "a=b;" gives "a=b" and an empty entry,
    // which is skipped, and an empty text is skipped the same way.
    while (start <= text.size()) {
        std::size_t end = text.find(';', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string entry = text.substr(start, end - start);
        const std::size_t equals = entry.find('=');
        // The split is at the first '=', so a device may hold '=', while "=x" and "x=" are
        // dropped.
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
        if (port_answers(port.device))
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
    // A bare prefix sorts first: "ttyS" before "ttyS0".
    if (x.has_number != y.has_number)
        return !x.has_number;
    const std::size_t dx = a.size() - x.prefix.size();
    const std::size_t dy = b.size() - y.prefix.size();
    // A run of digits too long for number is ordered by its length, and by text when the lengths
    // are equal.
    if (dx > 9 || dy > 9)
        return dx != dy ? dx < dy : a < b;
    if (x.number != y.number)
        return x.number < y.number;
    // Equal numbers with different zeros fall back to text: "COM007" before "COM7".
    return a < b;
}
