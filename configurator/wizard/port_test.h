#pragma once

#include <string>

class SerialPort;

// The wizard's proof that a port is usable: closes the port, opens `device` and raises DTR.
// True when both succeed; the port then stays open. On failure the port is left closed.
bool test_port(SerialPort& Comm1, const std::string& device);

// Closes the port, ignoring any error.
void close_quietly(SerialPort& Comm1);
