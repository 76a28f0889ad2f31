/*
 * Tests describe_serial_ports, describe_serial_port and probe_serial_port against a fake machine
 * built in a temporary folder. The machine has a sysfs-like class tree, a dev folder and a by-id
 * folder, and its port nodes are symlinks to pseudo-terminals. The Machine fixture lays out two
 * USB adapters, a board UART held open by a SerialPort, and a virtual console, and states the
 * SerialPortInfo each should yield. The Probe tests check the error number probe_serial_port
 * returns for each kind of path, and that it does not block on a FIFO, tells a holder from another
 * probe, and leaves terminal settings as they were.
 */
#include "platform/port_info.h"

#include "platform/port_problem.h"
#include "platform/serial/serial_port.h"
#include "tests/support/blocking_guard.h"
#include "tests/support/pty_pair.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Found by GoogleTest beside the type, so a failed comparison shows the fields.
void PrintTo(const SerialPortInfo& p, std::ostream* os)
{
    *os << "{device " << p.device << ", stable_name " << p.stable_name << ", driver " << p.driver << ", usb " << p.usb
        << ", " << p.vendor_id << ":" << p.product_id << " " << p.manufacturer << " / " << p.product << " / "
        << p.serial_number << ", latency " << p.latency_timer_ms << ", can_open " << p.can_open << ", why_not "
        << p.why_not << "}";
}

namespace {

// A machine's sysfs tree, device folder and by-id folder, laid out as the kernel and udev lay
// them out, whose port nodes lead to test terminals.
class FakeMachine {
public:
    // Declared first, so it is initialised before the three paths below that are built from it.
    TempDir dir;
    // Each entry here is a symlink into the sys/devices tree, made by add_tty.
    const std::string sys = dir / "sys/class/tty";
    const std::string dev = dir / "dev";
    const std::string by_id = dir / "by-id";

    // All three folders exist even while no port has been added.
    FakeMachine()
    {
        fs::create_directories(sys);
        fs::create_directories(dev);
        fs::create_directories(by_id);
    }

    // A tty the kernel lists: its class entry leads to its folder below device (a path under
    // sys/devices), and its device link to device; driver (a path under sys/bus) is the driver
    // device is bound to. The node in dev leads to a fresh terminal, which is returned.
    PtyPair& add_tty(const std::string& name, const std::string& device, const std::string& driver)
    {
        const fs::path device_dir = dir / ("sys/devices/" + device);
        const fs::path tty_dir = device_dir / "tty" / name;
        fs::create_directories(tty_dir);
        // The link climbs three levels from sys/devices/<device>/tty/<name> to the parent of the
        // device folder, then names the device's last component, so it leads back to device_dir.
        // For example, with device hub/1-2/1-2:1.0/ttyUSB0 it resolves to that same ttyUSB0
        // folder.
        fs::create_symlink("../../../" + fs::path(device).filename().string(), tty_dir / "device");
        // Relative, like the tree's other links, so the fake machine works wherever TempDir puts
        // it.
        fs::create_symlink(fs::relative(tty_dir, sys), fs::path(sys) / name);
        // An empty driver leaves the device with no driver link.
        if (!driver.empty()) {
            fs::create_directories(dir / ("sys/bus/" + driver));
            // The driver link sits in the device folder and leads to the driver's folder under
            // sys/bus. That folder's last component, such as cdc_acm, is what the expected records
            // show as the driver.
            fs::create_symlink(fs::relative(dir / ("sys/bus/" + driver), device_dir), device_dir / "driver");
        }
        // Each terminal is held through a unique_ptr, so the reference returned stays valid while
        // the vector grows.
        ptys_.push_back(std::make_unique<PtyPair>());
        // Opening dev/<name> thus opens the terminal itself.
        fs::create_symlink(ptys_.back()->path(), dev + "/" + name);
        return *ptys_.back();
    }

    // Attributes of the folder at path below sys/devices, each written as sysfs shows it.
    void attributes(const std::string& path, const std::vector<std::pair<std::string, std::string>>& values)
    {
        // The folder is created first, so attributes can be written for folders that no tty made,
        // such as the hub and the USB device folders above the interfaces.
        fs::create_directories(dir / ("sys/devices/" + path));
        for (const auto& [name, value] : values)
            write_file(dir / ("sys/devices/" + path + "/" + name), value + "\n");
    }

    // A link in the by-id folder, as udev makes it: relative, to the node in dev.
    void add_by_id(const std::string& link, const std::string& name)
    {
        // ../dev/name is taken relative to the by-id folder. A name with no node in dev leaves the
        // link dangling.
        fs::create_symlink("../dev/" + name, by_id + "/" + link);
    }

private:
    // Keeps every terminal open as long as the machine lives, so the dev links lead somewhere.
    std::vector<std::unique_ptr<PtyPair>> ptys_;
};

// A converter on an FTDI adapter, one on a CDC ACM adapter without a serial number, and the
// board's own UART, held by another program; a virtual console beside them.
class Machine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The host controller has ids of its own. The expected records carry the ids from 1-2 and
        // 1-3, below it, so a port's ids must come from the nearer folder.
        const std::string hub = "pci0000:00/0000:00:14.0/usb1";
        m.attributes(hub, {{"idVendor", "1d6b"}, {"idProduct", "0002"}, {"product", "xHCI Host Controller"}});
        m.attributes(hub + "/1-2",
                     {{"idVendor", "0403"},
                      {"idProduct", "6001"},
                      {"manufacturer", "FTDI"},
                      {"product", "FT232R USB UART"},
                      {"serial", "A10K1234"}});
        // Kept so a test can also describe the port by the terminal's own path.
        ftdi_pty = m.add_tty("ttyUSB0", hub + "/1-2/1-2:1.0/ttyUSB0", "usb-serial/drivers/ftdi_sio").path();
        // latency_timer 16 becomes latency_timer_ms 16 in ftdi(). The second adapter has no such
        // attribute and leaves the field at its default.
        m.attributes(hub + "/1-2/1-2:1.0/ttyUSB0", {{"latency_timer", "16"}, {"port_number", "0"}});
        m.add_by_id("usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0", "ttyUSB0");

        m.attributes(
            hub + "/1-3",
            {{"idVendor", "2e8a"}, {"idProduct", "000a"}, {"manufacturer", "Brevolt"}, {"product", "KX73914"}});
        // This tty folder sits directly under the interface, and the 1-3 folder has no serial
        // attribute, so acm() expects an empty serial number.
        m.add_tty("ttyACM0", hub + "/1-3/1-3:1.0", "usb/drivers/cdc_acm");
        m.add_by_id("usb-Brevolt_KX73914-if00", "ttyACM0");

        // Above the tree's root nothing is sought: this is no USB device of the machine.
        write_file(m.dir / "idVendor", "ffff\n");
        // No folder above this device has USB ids, so uart() expects usb false and no ids.
        m.add_tty("ttyS0", "platform/serial8250", "platform/drivers/serial8250");
        holder.set_device_name(m.dev + "/ttyS0");
        // Holding the UART open makes it busy to any other opener, so uart() expects can_open
        // false with the EBUSY message.
        holder.open();

        fs::create_directories(m.sys + "/tty1"); // a virtual console: no device behind it
        // An empty regular file stands for the console's node. It is no terminal, and a later test
        // expects ENOTTY for it.
        write_file(m.dev + "/tty1", "");
    }

    // The full record expected for the first adapter, its stable name taken from the by-id link.
    SerialPortInfo ftdi() const
    {
        return {.device = m.dev + "/ttyUSB0",
                .stable_name = m.by_id + "/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0",
                .driver = "ftdi_sio",
                .usb = true,
                .vendor_id = "0403",
                .product_id = "6001",
                .manufacturer = "FTDI",
                .product = "FT232R USB UART",
                .serial_number = "A10K1234",
                .latency_timer_ms = 16,
                .can_open = true};
    }
    SerialPortInfo acm() const
    {
        return {.device = m.dev + "/ttyACM0",
                .stable_name = m.by_id + "/usb-Brevolt_KX73914-if00",
                .driver = "cdc_acm",
                .usb = true,
                .vendor_id = "2e8a",
                .product_id = "000a",
                .manufacturer = "Brevolt",
                .product = "KX73914",
                .can_open = true};
    }
    // No stable name, since no by-id link leads to ttyS0. why_not is taken from
    // describe_open_failure for EBUSY, so the test follows that function's wording instead of
    // copying it.
    SerialPortInfo uart() const
    {
        return {.device = m.dev + "/ttyS0",
                .driver = "serial8250",
                .why_not = describe_open_failure(m.dev + "/ttyS0", EBUSY).detail};
    }

    FakeMachine m;
    std::string ftdi_pty;
    // Declared after m, so it is destroyed first and closes the UART while its terminal still
    // exists.
    SerialPort holder;
};

TEST_F(Machine, DescribesEveryPortTheKernelListsInTheListsOrder)
{
    // The entries come back as ttyACM0, ttyS0, ttyUSB0, and tty1, which has no device behind it,
    // is not listed.
    EXPECT_EQ(describe_serial_ports(m.sys, m.dev, m.by_id), (std::vector<SerialPortInfo>{acm(), uart(), ftdi()}));
}

// The dev node, the by-id link and the pseudo-terminal's own path all open the same port. Each
// gives the same record, whose device is the dev node rather than the path given.
TEST_F(Machine, APortIsFoundByAnyPathThatOpensIt)
{
    EXPECT_EQ(describe_serial_port(m.dev + "/ttyUSB0", m.sys, m.dev, m.by_id), ftdi());
    EXPECT_EQ(describe_serial_port(m.by_id + "/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0", m.sys, m.dev, m.by_id),
              ftdi());
    EXPECT_EQ(describe_serial_port(ftdi_pty, m.sys, m.dev, m.by_id), ftdi());
    EXPECT_EQ(describe_serial_port(m.dev + "/ttyS0", m.sys, m.dev, m.by_id), uart());
}

// A path not in the kernel's list gets only device and the probe's answer: can_open, or why_not
// with the message for the error the probe hit.
TEST_F(Machine, APathTheKernelDoesNotListIsOnlyProbed)
{
    PtyPair simulator;
    EXPECT_EQ(describe_serial_port(simulator.path(), m.sys, m.dev, m.by_id),
              (SerialPortInfo{.device = simulator.path(), .can_open = true}));

    const std::string gone = m.dir / "gone";
    EXPECT_EQ(describe_serial_port(gone, m.sys, m.dev, m.by_id),
              (SerialPortInfo{.device = gone, .why_not = describe_open_failure(gone, ENOENT).detail}));

    // An adapter that was unplugged leaves no by-id link behind; one that is stale leads nowhere.
    m.add_by_id("usb-unplugged-if00-port0", "ttyUSB7");
    // The link names ttyUSB7, which has no node in dev, so opening it fails with ENOENT and the
    // record keeps the link's own path.
    const std::string stale = m.by_id + "/usb-unplugged-if00-port0";
    EXPECT_EQ(describe_serial_port(stale, m.sys, m.dev, m.by_id),
              (SerialPortInfo{.device = stale, .why_not = describe_open_failure(stale, ENOENT).detail}));

    // The console is listed but has no device, so its record holds only the probe's answer. Its
    // node, a regular file, is not a terminal.
    const std::string console = m.dev + "/tty1";
    EXPECT_EQ(describe_serial_port(console, m.sys, m.dev, m.by_id),
              (SerialPortInfo{.device = console, .why_not = describe_open_failure(console, ENOTTY).detail}));
}

// With no sys, dev or by-id folder, the listing is empty rather than an error, and a single path
// is still probed.
TEST(PortInfo, AMissingTreeDescribesNoPort)
{
    TempDir dir;
    EXPECT_TRUE(describe_serial_ports(dir / "sys", dir / "dev", dir / "by-id").empty());
    PtyPair pty;
    EXPECT_EQ(describe_serial_port(pty.path(), dir / "sys", dir / "dev", dir / "by-id"),
              (SerialPortInfo{.device = pty.path(), .can_open = true}));
}

// path builds the path to probe from the test's folder and terminal. error is the expected return
// of probe_serial_port, 0 when the port can be opened.
struct ProbeCase {
    const char* name;
    std::function<std::string(const TempDir&, const PtyPair&)> path;
    int error = 0;
    friend void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }
};

class Probe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(Probe, AnswersAsTheSuitesOpenWould)
{
    TempDir dir;
    PtyPair pty;
    // The folder and the terminal are fresh for each case, so the regular_file case writes into an
    // empty folder.
    EXPECT_EQ(probe_serial_port(GetParam().path(dir, pty)), GetParam().error);
}

// A folder answers EISDIR. A regular file and a device that is no terminal, /dev/null, answer
// ENOTTY. A missing path answers ENOENT.
INSTANTIATE_TEST_SUITE_P(
    Paths, Probe,
    ::testing::Values(
        ProbeCase{.name = "terminal", .path = [](const TempDir&, const PtyPair& p) { return p.path(); }},
        ProbeCase{
            .name = "nothing", .path = [](const TempDir& d, const PtyPair&) { return d / "ttyUSB0"; }, .error = ENOENT},
        ProbeCase{.name = "regular_file",
                  .path =
                      [](const TempDir& d, const PtyPair&) {
                          write_file(d / "ttyUSB0", "");
                          return d / "ttyUSB0";
                      },
                  .error = ENOTTY},
        ProbeCase{.name = "folder", .path = [](const TempDir& d, const PtyPair&) { return d.path(); }, .error = EISDIR},
        ProbeCase{.name = "device_but_no_terminal",
                  .path = [](const TempDir&, const PtyPair&) { return std::string("/dev/null"); },
                  .error = ENOTTY}),
    [](const ::testing::TestParamInfo<ProbeCase>& info) { return std::string(info.param.name); });

TEST(Probe, NeverOpensAFifo)
{
    TempDir dir;
    make_fifo(dir / "fifo");
    int error = 0;
    // Opening a FIFO can wait for its other end, so the probe runs under
    // returns_without_blocking_on, which must see it return. The FIFO is then reported as not a
    // terminal.
    EXPECT_TRUE(returns_without_blocking_on(dir / "fifo", [&] { error = probe_serial_port(dir / "fifo"); }));
    EXPECT_EQ(error, ENOTTY);
}

TEST(Probe, APortAnotherProgramHoldsIsBusyUntilItLetsGo)
{
    PtyPair pty;
    SerialPort holder;
    holder.set_device_name(pty.path());
    holder.open();
    // An open SerialPort makes the probe report EBUSY. Once it is closed, the port is free again.
    EXPECT_EQ(probe_serial_port(pty.path()), EBUSY);
    holder.close();
    EXPECT_EQ(probe_serial_port(pty.path()), 0);

    // Another probe at the same moment does not count as a holder.
    const int other = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(other, 0);
    // A plain open holding a shared, non-blocking flock stands for a second probe running at the
    // same moment. The probe must still answer 0.
    ASSERT_EQ(::flock(other, LOCK_SH | LOCK_NB), 0);
    EXPECT_EQ(probe_serial_port(pty.path()), 0);
    ::close(other);
}

TEST(Probe, LeavesThePortsSettingsAsTheyWere)
{
    PtyPair pty;
    const int fd = ::open(pty.path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    termios before{};
    ASSERT_EQ(tcgetattr(fd, &before), 0);
    cfsetispeed(&before, B1200);
    cfsetospeed(&before, B1200);
    before.c_lflag |= ICANON | ECHO;
    before.c_cflag |= PARENB;
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &before), 0);
    // Read back, so before holds what the terminal actually accepted. After the probe, the input
    // speed and all four flag words must still match it.
    ASSERT_EQ(tcgetattr(fd, &before), 0);

    EXPECT_EQ(probe_serial_port(pty.path()), 0);
    termios after{};
    ASSERT_EQ(tcgetattr(fd, &after), 0);
    ::close(fd);
    EXPECT_EQ(cfgetispeed(&after), B1200);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
}

TEST(Probe, APortClosedToThisUserIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser opens any port";
    PtyPair pty;
    // Mode 0 takes every permission from the terminal's node, so a user other than the superuser
    // is refused with EACCES.
    ASSERT_EQ(::chmod(pty.path().c_str(), 0), 0);
    EXPECT_EQ(probe_serial_port(pty.path()), EACCES);
}

} // namespace
