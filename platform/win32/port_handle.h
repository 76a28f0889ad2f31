#pragma once

// How the suite opens a COM port on Windows: the serial line and the probe of the port lists
// open it alike, so that what one is refused the other is refused too.

#include <string>

// Whether name is a device's (COM3, com3, CNCA0, \\.\COM12) rather than a path to a file.
bool is_device_name(const std::string& name);

// A device's name in the device namespace (COM3 becomes \\.\COM3, which COM10 and above need),
// a path as it is.
std::string device_namespace_name(const std::string& name);
// The same, as CreateFileW takes it.
std::wstring port_open_name(const std::string& name);

// A port open for this program: its HANDLE, and the claim on its name that every opener of the
// suite holds while it has the port (a named mutex's HANDLE; none for a path). The port's own
// driver refuses a second opener; wine's do not, so the claim is what keeps two of the suite's
// programs apart there, as the lock every opener takes does on Linux.
struct OpenPort {
    void* handle = nullptr;
    void* claim = nullptr;
};

// Opens the port for reading and writing, not shared. Returns it, or one with no handle and
// error set to the errno value: EBUSY when another program has the port (Windows refuses access
// to it then) or another opener of the suite claims it, ENOENT when it is not there, ENOTTY when
// what opens is no serial port.
OpenPort open_port(const std::string& name, int& error);

// Closes what open_port opened, and empties it.
void close_port(OpenPort& port);
