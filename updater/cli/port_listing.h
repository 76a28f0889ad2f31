#pragma once

#include "updater/cli/command.h"

#include <iosfwd>
#include <string>

struct SerialPortInfo;

// What brevolt-update list-ports is asked.
struct ListPortsOptions {
    bool json = false;
};

// brevolt-update list-ports: every serial port with its stable name, driver and, for a USB
// adapter, vendor, product and serial number; a port this user cannot open says why. With
// json, one object a line. Also the ports that BREVOLT_EXTRA_PORTS names (simulated
// converters) when they answer. Returns the exit status: 0.
int list_ports(std::ostream& out, bool json);

// The list-ports command: list_ports.
Command list_ports_command();

// A port's USB adapter as a JSON object: vendor_id, product_id, manufacturer, product and
// serial_number, each null when the adapter reports none; null when the port is no USB adapter.
std::string usb_json(const SerialPortInfo& port);

// The same in words: 0403:6001  "FTDI"  "FT232R USB UART"  serial "A10K1234", the adapter's
// own texts quoted as outside values, "-" for what it does not report; empty when the port is
// no USB adapter.
std::string usb_text(const SerialPortInfo& port);
