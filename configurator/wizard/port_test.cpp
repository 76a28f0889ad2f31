#include "configurator/wizard/port_test.h"

#include "platform/serial/serial_port.h"

#include <system_error>

void close_quietly(SerialPort& Comm1)
{
    try {
        Comm1.close();
    } catch (const std::system_error&) {
    }
}

bool test_port(SerialPort& Comm1, const std::string& device)
{
    close_quietly(Comm1);
    try {
        Comm1.set_device_name(device);
        Comm1.open();
        Comm1.set_dtr(true);
        return true;
    } catch (const std::system_error&) {
        close_quietly(Comm1); // a port that failed its test is not held
        return false;
    }
}
