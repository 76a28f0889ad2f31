#pragma once

#include <iosfwd>
#include <string>

// brevolt-update list-ports: every serial port with its stable name, driver and, for a USB
// adapter, vendor, product and serial number; a port this user cannot open says why. With
// json, one object a line. Also the ports that BREVOLT_EXTRA_PORTS names (simulated
// converters) when they answer. Returns the exit status: 0.
int list_ports(std::ostream& out, bool json);
