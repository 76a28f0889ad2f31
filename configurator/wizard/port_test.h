#pragma once

#include <string>

class SerialPort;

// The wizard's proof that a port is usable: closes the port, opens `device` and raises DTR.
// True when both succeed; the port then stays open. On failure the port is left closed and
// `error` (when given) receives the system's reason as an errno value.
bool test_port(SerialPort& Comm1, const std::string& device, int* error = nullptr);

// Closes the port, ignoring any error.
void close_quietly(SerialPort& Comm1);

// What "Connect" says when the port fails its test: "Error!! Com Port cannot be open.", then on
// a line of its own the port and the system's reason (for a port this user may not open, the
// group to join and how).
std::string port_test_failure_text(const std::string& device, int error);
