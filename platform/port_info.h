#pragma once

#include <string>
#include <vector>

// What a serial port is, as the system describes it, and whether this user may open it now.
// Windows tells little without asking the drivers of each bus: there a port has its COM name as
// device, the device object behind it as driver when known ("\Device\Serial0", "\Device\VCP0"),
// no stable name (the COM name stays with the adapter already) and no USB details.
struct SerialPortInfo {
    std::string device = {}; // "/dev/ttyUSB0"
    std::string stable_name = {}; // its link in the by-id folder ("/dev/serial/by-id/usb-FTDI_..."), empty when none
    std::string driver = {}; // the kernel driver (ftdi_sio, cp210x, pl2303, cdc_acm, serial8250...), empty when unknown
    bool usb = false;
    // USB adapters only: the USB device above the tty (its idVendor, idProduct, manufacturer,
    // product and serial), as the device reports them, so outside text to show through
    // quoted_value; empty when it reports none.
    std::string vendor_id = {};
    std::string product_id = {};
    std::string manufacturer = {};
    std::string product = {};
    std::string serial_number = {};
    int latency_timer_ms = -1; // the USB serial driver's latency_timer, -1 when there is none
    bool can_open = false; // this user may open it for reading and writing now
    std::string why_not = {}; // when not: the sentence of describe_open_failure (platform/port_problem.h)
    bool operator==(const SerialPortInfo&) const = default;
};

// Every serial port the kernel lists (those of list_serial_ports, in its order), described.
// sys_class_tty is the tty class folder of a sysfs tree; each port's device is found by
// resolving NAME/device there, its driver is the name its driver link leads to, and the USB
// device is the first folder above that has idVendor, sought no higher than the tree's root (the
// folder two above sys_class_tty). by_id_dir holds the links that name ports by what they are.
// Windows uses none of the folders.
std::vector<SerialPortInfo> describe_serial_ports(const std::string& sys_class_tty = "/sys/class/tty",
                                                  const std::string& dev_dir = "/dev",
                                                  const std::string& by_id_dir = "/dev/serial/by-id");

// One port, given by any path that opens it: a node of dev_dir, a link of by_id_dir, a
// pseudo-terminal (a simulated converter). A port the kernel lists (a tty of sys_class_tty with a
// device, whose node in dev_dir is the same file as path) is described in full, with its node as
// device; for any other path only device (path as given), can_open and why_not are filled. On
// Windows a registered COM port, named in any case or as \\.\COM12, is described with its
// registered name as device.
SerialPortInfo describe_serial_port(const std::string& path, const std::string& sys_class_tty = "/sys/class/tty",
                                    const std::string& dev_dir = "/dev",
                                    const std::string& by_id_dir = "/dev/serial/by-id");

// Whether this user may open the port now: 0 when it may, else the errno describe_open_failure
// takes. The probe opens it as the suite's ports are opened (reading and writing, non-blocking,
// without becoming its controlling terminal), asks whether it is a terminal and whether another
// program holds the lock every opener takes (EBUSY then), and closes it. Its settings are left
// as they are. A path that is no character device is refused before any open (EISDIR for a
// folder, ENOTTY for anything else), so a FIFO or a file is never opened. The lock is asked for
// shared: an opener's exclusive lock refuses it, two probes at once do not refuse each other,
// and for the instant the probe holds it an opener finds the port busy. On Windows the probe
// opens a device's name (COM3, \\.\COM12) as every opener does, not shared (EBUSY when another
// program has it, two probes at once included; ENOTTY when it is no serial port), and closes it;
// a path to a folder or a file is refused without an open, as on Linux.
int probe_serial_port(const std::string& path);

// The link in by_id_dir that leads to the same file as port (a node, a link, any path), found
// without opening the port; the first by name when several do, empty when none does. Always
// empty on Windows.
std::string stable_port_name(const std::string& port, const std::string& by_id_dir = "/dev/serial/by-id");

// The name under which the names of one port are one, for telling whether two name one port and
// for keying what belongs to a port. On Windows a device's name in capitals, without the \\.\ of
// the device namespace (com5, COM5 and \\.\COM5 are COM5), a path to a file as given; on Linux
// the name as given (a link and the node it leads to are told apart by their file identity).
std::string port_key(const std::string& port);

// The folder of this system's stable port names ("/dev/serial/by-id"); empty where a port's own
// name is the stable one (Windows: COM3 stays COM3).
std::string stable_names_folder();
