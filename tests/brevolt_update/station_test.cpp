#include "tests/brevolt_update/program.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sstream>
#include <thread>

namespace {

std::size_t count_of(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Marker reads the simulator answered: what a station's look at the port sends.
std::size_t marker_reads(const SimProcess& sim) { return count_of(sim.log(), "address 03F000"); }

// A station on one port, where converters are put in and taken away as at a bench: a
// simulator at the port's name that ends (taken away) and another that starts there (the next
// converter).
class Station : public testing::Test {
protected:
    TempDir dir;
    std::string project = dir / "P";
    std::string port = dir / "bench-port";
    std::string log = dir / "shift.jsonl";
    std::string firmware = pattern(8 * 1024);

    void SetUp() override
    {
        std::filesystem::create_directories(project + "/bin");
        write_file(project + "/bin/bank.bin", std::string("\x0c\0\0\0\x0c\0\0\0\x0c\0\0\0", 12));
        write_file(dir / "fw.sim", firmware);
    }

    std::vector<std::string> station() const
    {
        return {"station", port, "--firmware", dir / "fw.sim", "--project", project, "--log", log};
    }

    // As an adapter pulled out: the line ends, and its name goes with it (udev removes the
    // /dev/serial/by-id link; a terminal's number is soon another program's).
    void take_away(std::unique_ptr<SimProcess>& sim) const
    {
        sim->vanish();
        std::filesystem::remove(port);
        sim.reset();
    }

    std::unique_ptr<SimProcess> put_in(std::vector<std::string> options = {}) const
    {
        options.insert(options.end(), {"--link", port});
        return std::make_unique<SimProcess>(options);
    }

    static std::string line(const std::string& p, const std::string& state, int done, int failed)
    {
        return p + ": STATION : " + state + " (" + std::to_string(done) + " done, " + std::to_string(failed)
            + " failed)\n";
    }

    std::vector<nlohmann::json> log_lines() const
    {
        std::vector<nlohmann::json> lines;
        std::istringstream in(read_file(log));
        for (std::string text; std::getline(in, text);)
            lines.push_back(nlohmann::json::parse(text, nullptr, false));
        return lines;
    }
};

// Two converters in a row, then one that fails, which stays in place and is not taken again
// however often the port is looked at, then a good one, stopped by Ctrl-C while it is written:
// it is finished, and the log holds each device in the order they ended.
TEST_F(Station, TakesEachConverterOnceAndLogsItAsItEnds)
{
    auto first = put_in();
    Program p(station());
    ASSERT_TRUE(p.read_until(line(port, "OK: take the converter away", 1, 0))) << p.output();
    EXPECT_TRUE(first->memory().substr(0x4000, firmware.size()) == firmware);
    EXPECT_EQ(log_lines().size(), 1u) << "on the disk as the device ended";
    take_away(first);
    ASSERT_TRUE(p.read_until(line(port, "waiting for a converter in boot mode", 1, 0))) << p.output();

    auto second = put_in();
    ASSERT_TRUE(p.read_until(line(port, "OK: take the converter away", 2, 0))) << p.output();
    EXPECT_TRUE(second->memory().substr(0x4000, firmware.size()) == firmware);
    take_away(second);
    ASSERT_TRUE(p.read_until(line(port, "waiting for a converter in boot mode", 2, 0))) << p.output();

    auto refusing = put_in({"--no-ack", "every"});
    ASSERT_TRUE(p.read_until(line(port, "FAILED: take the converter away", 3, 1))) << p.output();
    // Looked at twice more, still there: not a new converter.
    const std::size_t reads = marker_reads(*refusing);
    for (int i = 0; i < 6000 && marker_reads(*refusing) < reads + 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_GE(marker_reads(*refusing), reads + 2) << refusing->log();
    take_away(refusing);
    ASSERT_TRUE(p.read_until(line(port, "waiting for a converter in boot mode", 3, 1))) << p.output();
    EXPECT_EQ(count_of(p.output(), port + ": INIT : Waiting..."), 3u) << p.output();

    auto last = put_in({"--baud", "115200"});
    ASSERT_TRUE(p.read_until([this](const std::string& piped) {
        return count_of(piped, port + ": FIRMWARE : Write in Progress...") == 4;
    })) << p.output();
    p.send(SIGINT);
    const ProgramEnd f = p.finish();
    EXPECT_EQ(f.status, 1) << "one device of the shift failed\n" << f.out << f.err;
    EXPECT_NE(f.out.find(line(port, "stopped", 4, 1)), std::string::npos) << f.out;
    EXPECT_NE(f.err.find("each port finishes the device it updates"), std::string::npos) << f.err;
    EXPECT_TRUE(last->memory().substr(0x4000, firmware.size()) == firmware) << "the device in progress is finished";

    const std::vector<nlohmann::json> lines = log_lines();
    ASSERT_EQ(lines.size(), 4u) << read_file(log);
    const std::vector<std::string> results{"OK", "OK", "FAILED", "OK"};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_TRUE(lines[i].is_object()) << i;
        EXPECT_EQ(lines[i]["port"], port);
        EXPECT_EQ(lines[i]["result"], results[i]) << i;
        if (i > 0) {
            EXPECT_LE(lines[i - 1]["ended"].get<std::string>(), lines[i]["started"].get<std::string>());
        }
    }
    EXPECT_EQ(lines[2]["cause"], "block-refused");
}

// Each port on its own: one port's converter is slow and is pulled out in the middle of its
// write, while the other port serves two converters meanwhile; the log holds the three in the
// order they ended, the pulled one with its cause.
TEST_F(Station, EachPortGoesOnItsOwnAndAPulledConverterIsLogged)
{
    write_file(dir / "fw.sim", pattern(120 * 1024, 5));
    const std::string other = dir / "other-port";
    std::vector<std::string> args = station();
    args.insert(args.begin() + 2, other);
    // Slow enough that its write outlasts both fast converters' whole updates by far (some 90 s
    // against some 25), however the machine is loaded: it is pulled before it ends.
    auto slow = put_in({"--baud", "115200", "--usb-latency", "16", "--latency", "50"});
    Program p(args);
    ASSERT_TRUE(p.read_until(port + ": FIRMWARE : Write in Progress...")) << p.output();
    for (int n = 1; n <= 2; ++n) {
        auto fast = std::make_unique<SimProcess>(std::vector<std::string>{"--link", other});
        ASSERT_TRUE(p.read_until(line(other, "OK: take the converter away", n, 0))) << p.output();
        fast->vanish();
        std::filesystem::remove(other);
        ASSERT_TRUE(p.read_until(line(other, "waiting for a converter in boot mode", n, 0))) << p.output();
    }
    ASSERT_EQ(p.output().find(port + ": FIRMWARE : Read in Progress..."), std::string::npos)
        << "the slow one still writes";
    take_away(slow);
    ASSERT_TRUE(p.read_until(line(port, "waiting for a converter in boot mode", 1, 1))) << p.output();
    p.send(SIGINT);
    const ProgramEnd f = p.finish();
    EXPECT_EQ(f.status, 1) << f.out << f.err;

    const std::vector<nlohmann::json> lines = log_lines();
    ASSERT_EQ(lines.size(), 3u) << read_file(log);
    EXPECT_EQ(lines[0]["port"], other);
    EXPECT_EQ(lines[1]["port"], other);
    EXPECT_EQ(lines[2]["port"], port);
    EXPECT_EQ(lines[2]["result"], "FAILED");
    EXPECT_EQ(lines[2]["error"], "FIRMWARE : Error");
    EXPECT_TRUE(lines[2]["next"].get<std::string>().starts_with("The device holds a partly written firmware section"))
        << lines[2]["next"];
}

// A log that is not a regular file, or is one of the run's inputs, refuses the shift before
// any port is looked at; an existing log is added to.
TEST_F(Station, TheLogIsCheckedBeforeAnyPortAndAddedTo)
{
    auto sim = put_in();
    std::filesystem::create_symlink(dir / "elsewhere", dir / "link.jsonl");
    for (const auto& [named, said] : std::vector<std::pair<std::string, std::string>>{
             {dir / "link.jsonl", "is a symbolic link"},
             {dir / "fw.sim", "is the firmware file"},
             {"/dev/null", "is a device, not a regular file"},
             {dir / "none/shift.jsonl", "cannot be written there: No such file or directory"}}) {
        std::vector<std::string> args = station();
        args.back() = named;
        Program p(args);
        const ProgramEnd f = p.finish();
        EXPECT_EQ(f.status, 2) << named << f.out << f.err;
        EXPECT_NE(f.err.find(said), std::string::npos) << f.err;
    }
    EXPECT_EQ(sim->log(), "") << "no port was looked at";
    EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere"));

    write_file(log, "{\"earlier\":1}\n");
    Program p(station());
    ASSERT_TRUE(p.read_until(line(port, "OK: take the converter away", 1, 0))) << p.output();
    p.send(SIGINT);
    EXPECT_EQ(p.finish().status, 0);
    const std::vector<nlohmann::json> lines = log_lines();
    ASSERT_EQ(lines.size(), 2u) << read_file(log);
    EXPECT_EQ(lines[0]["earlier"], 1);
    EXPECT_EQ(lines[1]["result"], "OK");
}

} // namespace
