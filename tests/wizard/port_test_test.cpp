/*
 * Checks test_port, which opens a port into the caller's SerialPort and keeps it held on success,
 * so other openers fail until close_quietly. On failure the SerialPort is left closed, and the
 * error number goes to port_test_failure_text. That text gives the system's message and a remedy
 * fitting the error. A second test_port on the same SerialPort lets go of the port it held before.
 */
#include "configurator/wizard/port_test.h"
#include "platform/serial/serial_port.h"
#include "tests/support/pty_pair.h"

#include <gtest/gtest.h>

#include <system_error>

namespace {

TEST(PortTest, AFreePortOpensAndStaysHeldUntilClosed)
{
    PtyPair pty;
    SerialPort Comm1;
    ASSERT_TRUE(test_port(Comm1, pty.path()));
    SerialPort updater;
    updater.set_device_name(pty.path());
    EXPECT_THROW(updater.open(), std::system_error); // still held by the wizard
    close_quietly(Comm1);
    EXPECT_NO_THROW(updater.open()); // released for the updater
}

TEST(PortTest, MissingOrHeldPortsFailAndAreNotKeptOpen)
{
    PtyPair pty;
    SerialPort other;
    other.set_device_name(pty.path());
    // other holds the terminal, so the wizard's open fails with a busy error.
    other.open();

    SerialPort Comm1;
    int error = 0;
    EXPECT_FALSE(test_port(Comm1, pty.path(), &error));
    EXPECT_FALSE(Comm1.is_open());
    EXPECT_EQ(port_test_failure_text(pty.path(), error),
              "Error!! Com Port cannot be open.\nCannot open " + pty.path()
                  + ": Device or resource busy. Another program is using the port: close it, then try again.");
    EXPECT_FALSE(test_port(Comm1, "/dev/kx73914-no-such-port", &error));
    EXPECT_FALSE(Comm1.is_open());
    EXPECT_EQ(port_test_failure_text("/dev/kx73914-no-such-port", error),
              "Error!! Com Port cannot be open.\nCannot open /dev/kx73914-no-such-port: No such file or directory. "
              "The port is not there: check that the adapter is plugged in and the port's name is right.");
}

TEST(PortTest, ConnectingAgainRepeatsTheTest)
{
    PtyPair first;
    PtyPair second;
    SerialPort Comm1;
    ASSERT_TRUE(test_port(Comm1, first.path()));
    // Comm1 is reused, and the first port must have been released or the open below would throw.
    ASSERT_TRUE(test_port(Comm1, second.path()));
    SerialPort again;
    again.set_device_name(first.path());
    EXPECT_NO_THROW(again.open()); // the first port was let go
}

} // namespace
