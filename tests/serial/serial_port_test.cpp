/*
 * Tests SerialPort against a pseudo-terminal pair that stands in for a serial line. The fixture
 * opens the port on the pty's path at 115200, and tests send to or receive from the other side
 * through PtyPair. They cover what a closed port answers, the raw line settings open applies, the
 * error number each failure carries, exclusive opening, and reads that return at once with only
 * what has arrived. error_of turns a thrown std::system_error into its error number, and returns 0
 * when nothing is thrown.
 */
#include "platform/serial/serial_port.h"

#include "tests/support/pty_pair.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

int error_of(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::system_error& e) {
        return e.code().value();
    }
    return 0;
}

// Waits until the port sees n bytes waiting (the pty hands them over asynchronously).
void await_waiting(const SerialPort& port, int n)
{
    // Polls once per millisecond for at most 5000 tries, about five seconds, and returns either
    // way; the caller's own checks then fail if the bytes never came.
    for (int i = 0; i < 5000 && port.bytes_waiting() < n; ++i)
        usleep(1000);
}

class SerialPortTest : public ::testing::Test {
protected:
    // Rate and name are set before open: the rate is applied at open (see the EINVAL case), and
    // the name cannot change while the port is open.
    void open_port()
    {
        port.set_bit_rate(115200);
        port.set_device_name(pty.path());
        port.open();
    }

    PtyPair pty;
    SerialPort port;
};

TEST_F(SerialPortTest, ClosedPortAnswersAsDocumented)
{
    EXPECT_FALSE(port.is_open());
    // -1 rather than 0 tells a closed port apart from an open one with nothing waiting.
    EXPECT_EQ(port.bytes_waiting(), -1);
    // Purges and close do nothing on a closed port, while calls that need the descriptor throw
    // EBADF.
    EXPECT_NO_THROW(port.purge_input());
    EXPECT_NO_THROW(port.purge_output());
    EXPECT_NO_THROW(port.close());
    std::uint8_t b[4]{};
    EXPECT_EQ(error_of([&] { port.set_dtr(true); }), EBADF);
    EXPECT_EQ(error_of([&] { port.read(b, 4); }), EBADF);
    EXPECT_EQ(error_of([&] { port.write(b, 4); }), EBADF);
}

TEST_F(SerialPortTest, OpenAppliesRawLineSettings)
{
    open_port();
    ASSERT_TRUE(port.is_open());

    // The port's settings are the terminal's, seen from any descriptor of it.
    const int fd = open(pty.path().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios tio{};
    ASSERT_EQ(tcgetattr(fd, &tio), 0);
    close(fd);
    EXPECT_EQ(cfgetospeed(&tio), static_cast<speed_t>(B115200));
    EXPECT_EQ(cfgetispeed(&tio), static_cast<speed_t>(B115200));
    // Raw mode: eight data bits, no parity, one stop bit, no hardware or software flow control, no
    // input translation or parity check, no echo, line editing or signals, and no output
    // processing.
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL | INPCK), 0u);
    EXPECT_EQ(tio.c_lflag & (ECHO | ICANON | ISIG), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
    // VMIN and VTIME of 0 make a read return at once with whatever is there;
    // ReadTakesWhatHasArrivedWithoutWaiting relies on this.
    EXPECT_EQ(tio.c_cc[VMIN], 0);
    EXPECT_EQ(tio.c_cc[VTIME], 0);
}

// A pseudo-terminal has no low-latency setting: it opens as any port and says it was not granted.
TEST_F(SerialPortTest, APortWithoutLowLatencyOpensAndSaysSo)
{
    // Checked before open, after open and after close: false at each stage, and open still
    // succeeds.
    EXPECT_FALSE(port.low_latency());
    open_port();
    EXPECT_TRUE(port.is_open());
    EXPECT_FALSE(port.low_latency());
    port.close();
    EXPECT_FALSE(port.low_latency());
}

TEST_F(SerialPortTest, OpenFailuresCarryTheSystemError)
{
    TempDir dir;
    write_file(dir / "plain", "x");
    struct Case {
        std::string device;
        int error;
    };
    // A missing path and an empty name both give ENOENT; a regular file exists but is not a
    // terminal, so open gives ENOTTY.
    for (const Case& c : std::vector<Case>{{dir / "missing", ENOENT}, {dir / "plain", ENOTTY}, {"", ENOENT}}) {
        SerialPort p;
        p.set_device_name(c.device);
        EXPECT_EQ(error_of([&] { p.open(); }), c.error) << c.device;
        EXPECT_FALSE(p.is_open());
    }

    SerialPort odd_rate;
    odd_rate.set_device_name(pty.path());
    odd_rate.set_bit_rate(12345);
    // 12345 is not a rate open accepts, so it fails with EINVAL and leaves the port closed.
    EXPECT_EQ(error_of([&] { odd_rate.open(); }), EINVAL);
    EXPECT_FALSE(odd_rate.is_open());
}

TEST_F(SerialPortTest, SecondOpenerFindsThePortHeldUntilItIsClosed)
{
    open_port();
    SerialPort other;
    other.set_device_name(pty.path());
    // While port holds the pty a second opener gets EBUSY; once port closes, the same object opens
    // normally.
    EXPECT_EQ(error_of([&] { other.open(); }), EBUSY);
    EXPECT_FALSE(other.is_open());

    port.close();
    EXPECT_NO_THROW(other.open());
    EXPECT_TRUE(other.is_open());
}

TEST_F(SerialPortTest, NameChangesOnlyWhileClosed)
{
    open_port();
    // Renaming an open port throws EBUSY and keeps the old name.
    EXPECT_EQ(error_of([&] { port.set_device_name("/dev/null"); }), EBUSY);
    EXPECT_EQ(port.device_name(), pty.path());
}

TEST_F(SerialPortTest, DtrOnTerminalWithoutModemLinesCountsAsDone)
{
    open_port();
    // A pseudo-terminal has no modem lines, yet set_dtr must not throw in either direction.
    EXPECT_NO_THROW(port.set_dtr(true));
    EXPECT_NO_THROW(port.set_dtr(false));
}

TEST_F(SerialPortTest, ReadTakesWhatHasArrivedWithoutWaiting)
{
    open_port();
    std::uint8_t buffer[16]{};
    EXPECT_EQ(port.bytes_waiting(), 0);
    // With nothing arrived, read returns 0 at once instead of blocking.
    EXPECT_EQ(port.read(buffer, sizeof buffer), 0);

    pty.send("ABCDEFG");
    await_waiting(port, 7);
    EXPECT_EQ(port.bytes_waiting(), 7);
    // A short read leaves the rest queued: 7 sent and 3 read leaves 4 waiting, and a larger buffer
    // then takes exactly those 4.
    ASSERT_EQ(port.read(buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, buffer + 3), "ABC");
    EXPECT_EQ(port.bytes_waiting(), 4);
    ASSERT_EQ(port.read(buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer, buffer + 4), "DEFG");
    EXPECT_EQ(port.bytes_waiting(), 0);
}

TEST_F(SerialPortTest, CarriageReturnsAndBinaryBytesPassUnchanged)
{
    open_port();
    // Line ends, NUL and other control and high bytes would be translated or acted on by a cooked
    // line; here all seven must pass both ways exactly as sent.
    const std::string bytes("\r\n\x00\x11\x13\x7f\xff", 7);
    pty.send(bytes);
    await_waiting(port, 7);
    std::uint8_t buffer[16]{};
    ASSERT_EQ(port.read(buffer, sizeof buffer), 7);
    EXPECT_EQ(std::string(buffer, buffer + 7), bytes);

    ASSERT_EQ(port.write(reinterpret_cast<const std::uint8_t*>(bytes.data()), 7), 7);
    EXPECT_EQ(pty.receive(7), bytes);
}

TEST_F(SerialPortTest, PurgeInputDropsWhatWaits)
{
    open_port();
    pty.send("old answer");
    await_waiting(port, 10);
    // The 10 waiting bytes are dropped, so the next read returns only the 3 sent afterwards.
    port.purge_input();
    EXPECT_EQ(port.bytes_waiting(), 0);
    pty.send("new");
    await_waiting(port, 3);
    std::uint8_t buffer[16]{};
    ASSERT_EQ(port.read(buffer, sizeof buffer), 3);
    EXPECT_EQ(std::string(buffer, buffer + 3), "new");
}

TEST_F(SerialPortTest, WriteGivesUpWhenTheLineTakesNothingMore)
{
    open_port();
    port.set_write_timeout_ms(200);
    // Nobody reads the master side, so the terminal's queue fills and stays full.
    const std::vector<std::uint8_t> lot(1 << 20, 'x');
    // With a 200 ms timeout, a 1048576-byte write that the full queue cannot take returns -1
    // instead of blocking.
    EXPECT_EQ(port.write(lot.data(), static_cast<int>(lot.size())), -1);
}

TEST_F(SerialPortTest, HangUpOfTheOtherSideIsAnError)
{
    open_port();
    pty.hang_up();
    // A hung-up line reads as silence, but its count cannot be taken.
    EXPECT_EQ(error_of([&] { port.bytes_waiting(); }), EIO);
    std::uint8_t buffer[4]{};
    // After the hang-up, read does not throw and returns no data, 0 or less.
    EXPECT_LE(port.read(buffer, 4), 0);
}

} // namespace
