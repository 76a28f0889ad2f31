/*
 * Opens a serial port to prove the wizard can use it, and turns a failed test's errno value into
 * the message box text. test_port first closes the port, so a port still held from an earlier test
 * is released before the new device is named. close_quietly swallows any error that closing
 * raises.
 */
#include "configurator/wizard/port_test.h"

#include "platform/port_problem.h"
#include "platform/serial/serial_port.h"

#include <cctype>
#include <system_error>

void close_quietly(SerialPort& Comm1)
{
    try {
        Comm1.close();
    } catch (const std::system_error&) {
    }
}

bool test_port(SerialPort& Comm1, const std::string& device, int* error)
{
    close_quietly(Comm1);
    try {
        Comm1.set_device_name(device);
        Comm1.open();
        Comm1.set_dtr(true);
        return true;
    } catch (const std::system_error& e) {
        close_quietly(Comm1); // a port that failed its test is not held
        if (error)
            *error = e.code().value();
        return false;
    }
}

std::string port_test_failure_text(const std::string& device, int error)
{
    std::string reason = describe_open_failure(device, error).detail;
    // The sentence begins a line of the box.
    if (!reason.empty())
        reason[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(reason[0])));
    return "Error!! Com Port cannot be open.\n" + reason;
}
