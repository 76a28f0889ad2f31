// The link over a real serial port: a pseudo-terminal played by the test, and kx73914-sim.

#include "platform/serial/serial_port.h"
#include "updater/link/boot_link.h"
#include "updater/link/serial_link_port.h"

#include "tests/support/pty_pair.h"
#include "tests/support/sim_process.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

// Opens the port at 115200 bit/s on the given device and raises DTR, returning the same port so
// the call can be chained.
SerialPort& open_port(SerialPort& port, const std::string& device)
{
    port.set_bit_rate(115200);
    port.set_device_name(device);
    port.open();
    port.set_dtr(true);
    return port;
}

TEST(LinkOnLine, FramesGoOutExactlyAsBuilt)
{
    PtyPair device;
    SerialPort port;
    open_port(port, device.path());
    SerialLinkPort line(port);
    BootLink link(line);
    // Reads exactly n bytes off the pseudo-terminal's other end: what the link actually put on the
    // wire.
    auto on_the_wire = [&](std::size_t n) { return device.receive(n); };

    link.send_command(0, 0x03F000, 0x03, 128);
    EXPECT_EQ(on_the_wire(15), "0003F000030080\r");

    for (int i = 0; i < 128; ++i)
        link.buf_rd[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i == 0 ? 0xFF : 0);
    link.send_data(0, 0x004000, 0x02, 128);
    // 0xFF then 127 zero bytes give FF and 254 zeros, and the checksum is FF because XOR with
    // zeros leaves 0xFF.
    EXPECT_EQ(on_the_wire(273), "00004000020080FF" + std::string(254, '0') + "FF\r");

    device.send("ACKO.K.\r");
    EXPECT_TRUE(link.wait_ok());
}

class LinkOnSim : public ::testing::Test {
protected:
    // Uses open_port, so the simulator is reached with the same settings as the pseudo-terminal.
    void connect(SimProcess& sim) { open_port(port, sim.device()); }

    // Built in declaration order: line holds a reference to port, link to line.
    SerialPort port;
    SerialLinkPort line{port};
    BootLink link{line};
};

TEST_F(LinkOnSim, WrittenBlockReadsBackAndTheMarkerComesMostSignificantFirst)
{
    // The marker read from 0x03F000 comes back most significant byte first, 0x12 at offset 0 and
    // 0x78 at offset 3, with 0xFF after it.
    SimProcess sim({"--marker", "12345678"});
    connect(sim);

    link.send_command(0, 0x03F000, 0x03, 128);
    ASSERT_TRUE(link.read_answer());
    EXPECT_EQ(link.buf_count, 128);
    EXPECT_EQ(link.buf_rd[0], 0x12);
    EXPECT_EQ(link.buf_rd[3], 0x78);
    EXPECT_EQ(link.buf_rd[4], 0xFF);

    for (int i = 0; i < 128; ++i)
        link.buf_rd[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(255 - i);
    link.send_data(0, 0x024000, 0x02, 128);
    ASSERT_TRUE(link.wait_ok());

    link.send_command(0, 0x024000, 0x03, 128);
    ASSERT_TRUE(link.read_answer());
    for (int i = 0; i < 128; ++i)
        EXPECT_EQ(link.buf_rd[static_cast<std::size_t>(i)], 255 - i) << i;
}

TEST_F(LinkOnSim, AnswersPacedAtTheRealBitRateAreTaken)
{
    SimProcess sim({"--baud", "115200", "--latency", "5"});
    connect(sim);
    link.send_command(0, 0x03F000, 0x03, 128);
    ASSERT_TRUE(link.read_answer());
    EXPECT_EQ(link.buf_rd[0], 0x73);
    link.send_data(0, 0x024000, 0x02, 128);
    EXPECT_TRUE(link.wait_ok());
}

TEST_F(LinkOnSim, RefusedAndSpoiledAnswersFail)
{
    SimProcess sim({"--no-ack", "1", "--bad-checksum", "1"});
    connect(sim);
    link.send_data(0, 0x024000, 0x02, 128);
    EXPECT_FALSE(link.wait_ok());
    link.send_command(0, 0x024000, 0x03, 128);
    EXPECT_FALSE(link.read_answer());
    EXPECT_EQ(link.buf_count, 128) << "what was decoded stays";
}

TEST_F(LinkOnSim, SilentDeviceLeavesNoAcknowledgementForElevenSeconds)
{
    SimProcess sim({"--silent"});
    connect(sim);
    link.send_data(0, 0x024000, 0x02, 128);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(link.wait_ok());
    // Measured on the real clock: the failed wait lasted at least eleven seconds.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(11));
}

} // namespace
