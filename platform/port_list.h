#pragma once

#include <string>
#include <vector>

// The serial ports of the machine. On Linux: the ttys that sys_class_tty lists with a device
// behind them, each probed by opening dev_dir/NAME (see port_answers). On Windows: the COM ports
// the system has registered (the folders are not used). Sorted by name prefix, then number
// (ttyS2 before ttyS10 before ttyUSB0, COM2 before COM10).
std::vector<std::string> list_serial_ports(const std::string& sys_class_tty = "/sys/class/tty",
                                           const std::string& dev_dir = "/dev");

// The device that opens the listed port `name`: dev_dir/NAME; on Windows \\.\NAME, which
// reaches every COM port (COM10 and above only so).
std::string port_device_path(const std::string& dev_dir, const std::string& name);

// Whether a serial port answers at device: it opens as one, or it exists but is held by another
// program or closed to this user.
bool port_answers(const std::string& device);

// Orders port names by their letters, then by the number at their end.
bool port_name_less(const std::string& a, const std::string& b);

// A port the kernel does not list, such as the terminal of a simulated converter: the name a
// list shows for it and the device that opens it.
struct ExtraPort {
    std::string name;
    std::string device;
    bool operator==(const ExtraPort&) const = default;
};

// The extra ports named by a text of entries "NAME=DEVICE" separated by ';' (the variable
// BREVOLT_EXTRA_PORTS). Entries without a name or a device are skipped.
std::vector<ExtraPort> parse_extra_ports(const std::string& text);

// Those of the extra ports whose device answers (port_answers), in order.
std::vector<ExtraPort> answering_extra_ports(const std::vector<ExtraPort>& ports);
