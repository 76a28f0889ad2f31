/*
 * Checks how the serial port list is built from a kernel-style tty folder and a device folder. A
 * name is listed only when its sys entry has a device folder below it and its dev node opens as a
 * terminal. Names come back ordered by letters, then by number. PortTree builds both folders in a
 * temporary folder and links each added port to a pseudo-terminal it keeps alive. Extra ports are
 * parsed from name=device text, then kept only if they answer.
 */
#include "platform/port_list.h"
#include "platform/serial/serial_port.h"
#include "tests/support/pty_pair.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

// A tty list and a device folder as the kernel lays them out, whose ports are test terminals.
class PortTree {
public:
    // A port the kernel lists with a device behind it, its node a link to a fresh terminal.
    void add_port(const std::string& name)
    {
        // The pair is kept in ptys_ so the terminal the link points at stays open as long as the
        // tree.
        ptys_.push_back(std::make_unique<PtyPair>());
        fs::create_directories(dir / ("sys/" + name + "/device"));
        fs::create_symlink(ptys_.back()->path(), dir / ("dev/" + name));
    }
    std::vector<std::string> list() const { return list_serial_ports(dir / "sys", dir / "dev"); }

    PortTree()
    {
        fs::create_directories(dir / "sys");
        fs::create_directories(dir / "dev");
    }

    TempDir dir;

private:
    std::vector<std::unique_ptr<PtyPair>> ptys_;
};

TEST(PortList, NoPortGivesAnEmptyList)
{
    PortTree t;
    EXPECT_TRUE(t.list().empty());
    // A sys folder that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(list_serial_ports(t.dir / "missing", t.dir / "dev").empty());
}

TEST(PortList, ListsOnlyPortsThatAnswerSortedByPrefixThenNumber)
{
    PortTree t;
    for (const char* name : {"ttyUSB10", "ttyUSB2", "ttyS0", "ttyACM1", "ttyUSB1"})
        t.add_port(name);
    fs::create_directories(t.dir / "sys/tty1"); // a virtual terminal: no device behind it
    fs::create_directories(t.dir / "sys/ttyS7/device"); // listed by the kernel, no node
    // tty1 has a node, so the missing device folder alone keeps it off the list.
    write_file(t.dir / "dev/tty1", "");
    fs::create_directories(t.dir / "sys/ttyS9/device");
    // ttyS9 has a device folder and a node, but a regular file fails the terminal check.
    write_file(t.dir / "dev/ttyS9", "a plain file is no terminal");

    // ttyUSB2 precedes ttyUSB10 because the numbers compare by value, not as text.
    EXPECT_EQ(t.list(), (std::vector<std::string>{"ttyACM1", "ttyS0", "ttyUSB1", "ttyUSB2", "ttyUSB10"}));
}

TEST(PortList, APortHeldByAnotherProgramIsStillListed)
{
    PortTree t;
    t.add_port("ttyUSB0");
    SerialPort holder;
    holder.set_device_name(t.dir / "dev/ttyUSB0");
    holder.open();
    EXPECT_EQ(t.list(), std::vector<std::string>{"ttyUSB0"});
}

TEST(ExtraPorts, AreReadFromNameEqualsDeviceEntries)
{
    EXPECT_TRUE(parse_extra_ports("").empty());
    EXPECT_EQ(parse_extra_ports("kx73914-sim=/tmp/a b/kx"), (std::vector<ExtraPort>{{"kx73914-sim", "/tmp/a b/kx"}}));
    // Empty entries, an empty name, an empty device and an entry with no '=' are dropped. Only the
    // first '=' splits, so "/x=y" stays whole.
    EXPECT_EQ(parse_extra_ports("one=/dev/pts/3;;=/no/name;no-device=;no equals;two=/x=y"),
              (std::vector<ExtraPort>{{"one", "/dev/pts/3"}, {"two", "/x=y"}}));
}

TEST(ExtraPorts, OnlyThoseThatAnswerAreKept)
{
    PortTree t;
    PtyPair pty;
    write_file(t.dir / "plain", "no terminal");
    const std::vector<ExtraPort> ports{{"gone", t.dir / "missing"}, {"sim", pty.path()}, {"file", t.dir / "plain"}};
    EXPECT_EQ(answering_extra_ports(ports), (std::vector<ExtraPort>{{"sim", pty.path()}}));
}

TEST(PortList, NamesCompareByLettersThenNumber)
{
    std::vector<std::string> names{"ttyS10", "ttyS9", "ttyAMA0", "ttyS", "ttyS01", "ttyUSB0"};
    std::sort(names.begin(), names.end(), port_name_less);
    // ttyS, with no number, sorts before ttyS01. ttyS01 comes before ttyS9 because 01 counts as 1.
    EXPECT_EQ(names, (std::vector<std::string>{"ttyAMA0", "ttyS", "ttyS01", "ttyS9", "ttyS10", "ttyUSB0"}));
}

} // namespace
