#pragma once

#include <string>
#include <vector>

// The serial ports of the machine: the ttys that sys_class_tty lists with a device behind
// them, each probed by opening dev_dir/NAME. A port is listed when it opens, or when it exists
// but is held by another program or closed to this user. Sorted by name prefix, then number
// (ttyS2 before ttyS10 before ttyUSB0).
std::vector<std::string> list_serial_ports(const std::string& sys_class_tty = "/sys/class/tty",
                                           const std::string& dev_dir = "/dev");

// Orders port names by their letters, then by the number at their end.
bool port_name_less(const std::string& a, const std::string& b);
