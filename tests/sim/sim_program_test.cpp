// kx73914-sim as a program: its terminal, link, dump, signals, and clients that come and go.

#include "platform/serial/serial_port.h"
#include "tests/support/program_under_test.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A client of the simulator's terminal, as the updater or the wizard opens it.
class Client {
public:
    explicit Client(const std::string& device)
    {
        port_.set_bit_rate(115200);
        port_.set_device_name(device);
        port_.open();
    }

    void send(const std::string& frame)
    {
        port_.purge_input();
        port_.write(reinterpret_cast<const std::uint8_t*>(frame.data()), static_cast<int>(frame.size()));
    }

    // Collects what arrives until n bytes are there or nothing has come for quiet_ms.
    std::string collect(std::size_t n, int quiet_ms = 300)
    {
        std::string got;
        auto last = std::chrono::steady_clock::now();
        while (got.size() < n && std::chrono::steady_clock::now() - last < std::chrono::milliseconds(quiet_ms)) {
            // Never more than asked for: a late look may find more waiting than that.
            std::uint8_t buffer[512];
            const int r = port_.read(buffer, static_cast<int>(std::min(sizeof buffer, n - got.size())));
            if (r > 0) {
                got.append(reinterpret_cast<char*>(buffer), static_cast<std::size_t>(r));
                last = std::chrono::steady_clock::now();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        return got;
    }

    SerialPort& port() { return port_; }

private:
    SerialPort port_;
};

// Runs the simulator with options that end it at once: its exit code, standard output and error.
ProgramEnd run_to_end(const std::vector<std::string>& options)
{
    return ProgramUnderTest(kx73914_sim_path(), options).finish();
}

TEST(SimProgram, PrintsItsTerminalAndServesIt)
{
    SimProcess sim;
    EXPECT_EQ(sim.device().rfind("/dev/pts/", 0), 0u) << sim.device();
    Client client(sim.device());
    client.send("0003F000030080\r");
    const std::string answer = client.collect(300);
    ASSERT_EQ(answer.size(), 258u) << "256 digits, the checksum and nothing after";
    EXPECT_EQ(answer.substr(0, 8), "73914000");
    EXPECT_EQ(answer.substr(8, 248), std::string(248, 'F'));
}

TEST(SimProgram, ClientsMayCloseAndReopenTheTerminal)
{
    SimProcess sim({"--marker", "CAFE0001"});
    for (int round = 0; round < 3; ++round) {
        Client client(sim.device());
        client.send("0003F000030004\r");
        EXPECT_EQ(client.collect(10).substr(0, 8), "CAFE0001") << "round " << round;
    }
    EXPECT_TRUE(sim.running());
    EXPECT_EQ(sim.stop(), 0);
}

TEST(SimProgram, DumpsItsMemoryWhenStopped)
{
    TempDir dir;
    const std::string firmware(1000, 'f');
    write_file(dir / "fw.sim", firmware);
    for (int signal_number : {SIGTERM, SIGINT}) {
        SimProcess sim(
            {"--load", "4000:" + dir / "fw.sim", "--load", "3F000:" + dir / "fw.sim", "--marker", "01020304"});
        {
            Client client(sim.device());
            client.send("00024000020002ABCD66\r");
            EXPECT_EQ(client.collect(8), "ACKO.K.\r");
        }
        ASSERT_EQ(kill(sim.pid(), signal_number), 0);
        // stop() sends SIGTERM as well; a simulator already ending takes no harm from it.
        EXPECT_EQ(sim.stop(), 0);
        const std::string memory = read_file(sim.dump_path());
        ASSERT_EQ(memory.size(), 0x40000u);
        EXPECT_EQ(memory.substr(0x4000, 1000), firmware);
        EXPECT_EQ(memory.substr(0x3F000, 5),
                  "\x01\x02\x03\x04"
                  "f")
            << "the marker is set after the loads";
        EXPECT_EQ(memory.substr(0x24000, 3), "\xAB\xCD\xFF");
        EXPECT_EQ(memory[0], '\xFF');
    }
}

TEST(SimProgram, LinkPointsAtTheTerminalWhileItRuns)
{
    TempDir dir;
    const std::string link = dir / "kx73914";
    std::filesystem::create_symlink("/nowhere", link); // a stale link from an earlier run
    {
        SimProcess sim({"--link", link});
        EXPECT_EQ(std::filesystem::read_symlink(link), sim.device());
        Client client(link);
        client.send("0003F000030004\r");
        EXPECT_EQ(client.collect(10).substr(0, 8), "73914000");
        sim.stop();
    }
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

// The simulator removes only the link it made: a file in the link's place is not touched, a
// second simulator does not take a live link, and a link replaced meanwhile stays.
TEST(SimProgram, LinkRemovesOnlyWhatItMade)
{
    TempDir dir;
    const std::string taken = dir / "notes.txt";
    write_file(taken, "a file of someone's");
    EXPECT_THROW(SimProcess({"--link", taken}), std::runtime_error);
    EXPECT_EQ(read_file(taken), "a file of someone's");

    const std::string link = dir / "kx73914";
    {
        SimProcess first({"--link", link});
        try {
            SimProcess second({"--link", link});
            FAIL() << "the second simulator took the first one's link";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("another simulator"), std::string::npos) << e.what();
        }
        EXPECT_EQ(std::filesystem::read_symlink(link), first.device());
        std::filesystem::remove(link);
        write_file(link, "written meanwhile");
        first.stop();
    }
    EXPECT_EQ(read_file(link), "written meanwhile");
}

TEST(SimProgram, BadOptionsStopItWithAMessage)
{
    try {
        SimProcess sim({"--no-ack", "never"});
        FAIL() << "started";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("exit 2"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("--no-ack"), std::string::npos) << e.what();
    }
    TempDir dir;
    EXPECT_THROW(SimProcess({"--load", "3FFFF:" + dir / "missing"}), std::runtime_error);
}

TEST(SimProgram, HelpAndVersionPrintAndEnd)
{
    const ProgramEnd help = run_to_end({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--usb-latency MS"), std::string::npos) << help.out;
    EXPECT_NE(help.out.find("SEL is N"), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");

    const ProgramEnd version = run_to_end({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("kx73914-sim ", 0), 0u) << version.out;
}

TEST(SimProgram, RefusedLinesEndItWithTheReasonAndTheHelp)
{
    for (const auto& options : std::vector<std::vector<std::string>>{
             {"--baud=115200", "--baud", "9600"}, {"--", "--silent"}, {"--help", "--frobnicate"}}) {
        const ProgramEnd refused = run_to_end(options);
        EXPECT_EQ(refused.status, 2) << options[0];
        EXPECT_EQ(refused.out, "") << options[0]; // no terminal was made
        EXPECT_EQ(refused.err.rfind("kx73914-sim: ", 0), 0u) << refused.err;
        EXPECT_NE(refused.err.find("SEL is N"), std::string::npos) << refused.err;
    }
}

TEST(SimProgram, LatencyHoldsTheAnswerBack)
{
    SimProcess sim({"--latency", "400"});
    Client client(sim.device());
    client.send("0003F000030080\r");
    EXPECT_EQ(client.collect(1, 150), "") << "nothing in the first 150 ms";
    EXPECT_EQ(client.collect(258, 1000).size(), 258u);
}

// A frame counts as received only once its last byte has crossed the wire: at 2400 bit/s the
// 15-byte read command alone takes 62.5 ms, so nothing can come back before that.
TEST(SimProgram, BaudPacesWhatTheDeviceReceives)
{
    SimProcess sim({"--baud", "2400"});
    Client client(sim.device());
    client.send("0003F000030080\r");
    const auto sent = std::chrono::steady_clock::now();
    const std::string first = client.collect(1, 2000);
    const auto elapsed = std::chrono::steady_clock::now() - sent;
    ASSERT_EQ(first.size(), 1u);
    EXPECT_GE(elapsed, std::chrono::milliseconds(62)) << "answered before the frame could have arrived";
}

// Behind a USB serial adapter the answer comes in bursts, at most one per latency period: at
// 2400 bit/s the 258 characters take 1075 ms, so with 300 ms between bursts the host sees the
// count of waiting bytes take only a handful of values, where a plain line shows it climbing.
TEST(SimProgram, UsbLatencyDeliversTheAnswerInBursts)
{
    SimProcess sim({"--baud", "2400", "--usb-latency", "300"});
    Client client(sim.device());
    client.send("0003F000030080\r");
    std::set<int> counts;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int waiting = 0;
    while (waiting < 258 && std::chrono::steady_clock::now() < deadline) {
        waiting = client.port().bytes_waiting();
        if (waiting > 0)
            counts.insert(waiting);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(waiting, 258);
    EXPECT_LE(counts.size(), 6u) << "bursts at most every 300 ms over about 1.1 s";
    EXPECT_EQ(client.collect(258).size(), 258u);
}

TEST(SimProgram, BaudPacesTheAnswer)
{
    // 258 characters at 2400 bit/s take about 1.1 s.
    SimProcess sim({"--baud", "2400"});
    Client client(sim.device());
    client.send("0003F000030080\r");
    const std::string start = client.collect(1, 2000);
    ASSERT_EQ(start.size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const int waiting = client.port().bytes_waiting();
    EXPECT_GT(waiting, 0);
    EXPECT_LT(waiting, 250) << "the answer trickles in";
    // 73 ^ 91 ^ 40 ^ 00 = A2; the blank bytes cancel out in pairs.
    EXPECT_EQ(start + client.collect(257, 2000), "73914000" + std::string(248, 'F') + "A2");
}

} // namespace
