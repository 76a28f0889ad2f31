#pragma once

// The COM ports Windows has now, and the device object behind each.

#include <string>
#include <vector>

struct ComPort {
    std::string name; // "COM3"
    std::string device; // "\Device\Serial2", "\Device\VCP0"; empty when unknown
};

// The ports of the serial device map (HKEY_LOCAL_MACHINE\HARDWARE\DEVICEMAP\SERIALCOMM), where
// every serial driver enters the ports it has now; when it has none, the DOS device names
// COM1, COM2..., with the device each leads to. Sorted with port_name_less, each name once.
std::vector<ComPort> present_com_ports();
