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
    other.open();

    SerialPort Comm1;
    EXPECT_FALSE(test_port(Comm1, pty.path()));
    EXPECT_FALSE(Comm1.is_open());
    EXPECT_FALSE(test_port(Comm1, "/dev/kx73914-no-such-port"));
    EXPECT_FALSE(Comm1.is_open());
}

TEST(PortTest, ConnectingAgainRepeatsTheTest)
{
    PtyPair first;
    PtyPair second;
    SerialPort Comm1;
    ASSERT_TRUE(test_port(Comm1, first.path()));
    ASSERT_TRUE(test_port(Comm1, second.path()));
    SerialPort again;
    again.set_device_name(first.path());
    EXPECT_NO_THROW(again.open()); // the first port was let go
}

} // namespace
