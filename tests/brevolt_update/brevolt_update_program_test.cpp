#include "tests/brevolt_update/program.h"
#include "tests/support/child_process.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>

#include <unistd.h>

namespace {

class BrevoltUpdateProgram : public testing::Test {
protected:
    TempDir dir;
    std::string project = dir / "P";
    void SetUp() override
    {
        std::filesystem::create_directories(project + "/bin");
        write_file(project + "/bin/bank.bin", std::string("\x0c\0\0\0\x0c\0\0\0\x0c\0\0\0", 12));
        write_file(dir / "fw.sim", pattern(8 * 1024));
    }
};

TEST(BrevoltUpdateVersion, AnswersWithItsNameAndVersion)
{
    Program p({"--version"});
    const ProgramEnd f = p.finish();
    EXPECT_EQ(f.status, 0);
    EXPECT_EQ(f.out.rfind("brevolt-update ", 0), 0u);
    EXPECT_EQ(f.out.back(), '\n');
}

// With the real clock, on a line as slow as a real one behind a USB adapter.
TEST_F(BrevoltUpdateProgram, FlashesAtLineSpeedBehindAUsbAdapter)
{
    SimProcess sim({"--baud", "115200", "--usb-latency", "16"});
    Program p({"flash", sim.device(), "--firmware", dir / "fw.sim", "--project", project});
    const ProgramEnd f = p.finish();
    EXPECT_EQ(f.status, 0) << f.out << f.err;
    EXPECT_NE(f.out.find(sim.device() + ": RESULT : OK\n"), std::string::npos) << f.out;
    EXPECT_EQ(sim.memory().substr(0x4000, 8 * 1024), pattern(8 * 1024));
}

// SIGINT twice, as two Ctrl-C presses: the device stops after the block on the line and is
// reported as interrupted, the program ends with status 1.
TEST_F(BrevoltUpdateProgram, TwoCtrlCStopAfterTheBlockAndSaySo)
{
    write_file(dir / "fw.sim", pattern(64 * 1024));
    SimProcess sim({"--baud", "115200"});
    Program p({"flash", sim.device(), "--firmware", dir / "fw.sim", "--project", project});
    ASSERT_TRUE(p.read_until("FIRMWARE : Write in Progress..."));
    p.send(SIGINT);
    // Taken before the second comes: two presses, not one that two signals merged into.
    ASSERT_TRUE(p.wait_until_taken(SIGINT));
    p.send(SIGINT);
    const ProgramEnd f = p.finish();
    EXPECT_EQ(f.status, 1) << f.out << f.err;
    EXPECT_NE(f.out.find("RESULT : INTERRUPTED (stopped during FIRMWARE : Write in Progress...: the firmware section "
                         "is only partly written)"),
              std::string::npos)
        << f.out;
    EXPECT_NE(f.err.find("stopping after the block on the line"), std::string::npos) << f.err;
}

// SIGTERM once: the stage ends as the updater would end it, the next does not start.
TEST_F(BrevoltUpdateProgram, SigtermLetsTheStageEnd)
{
    SimProcess sim;
    Program p({"flash", sim.device(), "--firmware", dir / "fw.sim", "--project", project, "--json"});
    ASSERT_TRUE(p.read_until("\"Write in Progress...\""));
    p.send(SIGTERM);
    const ProgramEnd f = p.finish();
    EXPECT_EQ(f.status, 1) << f.out << f.err;
    EXPECT_NE(f.out.find("\"result\":\"INTERRUPTED\",\"error\":\"stopped after FIRMWARE : OK; nothing after it was "
                         "started\""),
              std::string::npos)
        << f.out;
}

// Killed (SIGKILL) after the first of two devices ended, the other still writing: the report
// holds the record of the one that ended, whole, and says that the run did not end.
TEST_F(BrevoltUpdateProgram, AKilledRunLeavesTheRecordsOfTheDevicesThatEnded)
{
    write_file(dir / "fw.sim", pattern(64 * 1024));
    SimProcess fast;
    SimProcess slow({"--baud", "115200", "--usb-latency", "16"});
    const std::string report = dir / "report.json";
    Program p({"flash", slow.device(), fast.device(), "--firmware", dir / "fw.sim", "--project", project, "--report",
               report});
    ASSERT_TRUE(p.read_until(fast.device() + ": RESULT : OK\n"));
    p.send(SIGKILL);
    ASSERT_TRUE(p.wait_for_end());
    const nlohmann::json root = nlohmann::json::parse(read_file(report), nullptr, false);
    ASSERT_TRUE(root.is_object()) << read_file(report);
    EXPECT_EQ(root["ports"], nlohmann::json::array({slow.device(), fast.device()}));
    EXPECT_TRUE(root["ended"].is_null());
    ASSERT_EQ(root["devices"].size(), 1u) << root.dump();
    EXPECT_EQ(root["devices"][0]["port"], fast.device());
    EXPECT_EQ(root["devices"][0]["result"], "OK");
    EXPECT_NE(slow.memory().substr(0x4000, 64 * 1024), pattern(64 * 1024)) << "the slow one had not ended";
}

// Killed before any device ended, a run still leaves the record that it began: its ports, no
// devices and no end.
TEST_F(BrevoltUpdateProgram, ARunKilledBeforeItsFirstDeviceEndedLeavesARecordThatItBegan)
{
    SimProcess slow({"--baud", "115200", "--usb-latency", "16"});
    const std::string report = dir / "report.json";
    Program p({"flash", slow.device(), "--firmware", dir / "fw.sim", "--project", project, "--report", report});
    ASSERT_TRUE(p.read_until(slow.device() + ": FIRMWARE : Write in Progress...\n"));
    p.send(SIGKILL);
    ASSERT_TRUE(p.wait_for_end());
    const nlohmann::json root = nlohmann::json::parse(read_file(report), nullptr, false);
    ASSERT_TRUE(root.is_object()) << read_file(report);
    EXPECT_EQ(root["ports"], nlohmann::json::array({slow.device()}));
    EXPECT_TRUE(root["ended"].is_null());
    EXPECT_TRUE(root["devices"].empty()) << root.dump();
}

// A run that ends puts its last document in place: every device, and the run's end.
TEST_F(BrevoltUpdateProgram, TheReportOfARunThatEndedHoldsEveryDevice)
{
    SimProcess a, b;
    const std::string report = dir / "report.json";
    Program p(
        {"flash", a.device(), b.device(), "--firmware", dir / "fw.sim", "--project", project, "--report", report});
    const ProgramEnd f = p.finish();
    EXPECT_EQ(f.status, 0) << f.out << f.err;
    EXPECT_NE(f.out.find("SUMMARY : 2 of 2 OK\n"), std::string::npos) << f.out;
    const nlohmann::json root = nlohmann::json::parse(read_file(report), nullptr, false);
    ASSERT_TRUE(root.is_object()) << read_file(report);
    EXPECT_TRUE(root["ended"].is_string());
    ASSERT_EQ(root["devices"].size(), 2u);
    EXPECT_EQ(root["devices"][0]["port"], a.device()); // in the order of the ports, as given
    EXPECT_EQ(root["devices"][1]["port"], b.device());
    // Nothing left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 3);
}

// As a user who may not write where the inputs lie (an installed package, a CI artefact) and
// may read only what is shared.
class AsAnotherUser : public BrevoltUpdateProgram {
protected:
    void SetUp() override
    {
        BrevoltUpdateProgram::SetUp();
        for (const std::string& path :
             {dir.path(), project, project + "/bin", project + "/bin/bank.bin", dir / "fw.sim"})
            allow_unprivileged_user(path);
    }
};

TEST_F(AsAnotherUser, ReadOnlyInputsAreFlashedAndVerified)
{
    SimProcess sim;
    allow_unprivileged_user(sim.device(), true);
    Program p({"flash", sim.device(), "--firmware", dir / "fw.sim", "--project", project}, true);
    const ProgramEnd f = p.finish();
    EXPECT_EQ(f.status, 0) << f.out << f.err;
    EXPECT_NE(f.out.find(sim.device() + ": RESULT : OK\n"), std::string::npos) << f.out;
    EXPECT_EQ(sim.memory().substr(0x4000, 8 * 1024), pattern(8 * 1024));
}

TEST_F(AsAnotherUser, AFirmwareTheUserMayNotReadIsRefusedBeforeAnyFrame)
{
    SimProcess sim;
    allow_unprivileged_user(sim.device(), true);
    std::filesystem::permissions(dir / "fw.sim",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    Program p({"flash", sim.device(), "--firmware", dir / "fw.sim", "--project", project}, true);
    const ProgramEnd f = p.finish();
    if (f.status == 0 && geteuid() != 0)
        GTEST_SKIP() << "the test's own user owns the file";
    EXPECT_EQ(f.status, 2) << f.out << f.err;
    EXPECT_NE(f.err.find("/fw.sim cannot be read: Permission denied"), std::string::npos) << f.err;
    EXPECT_EQ(sim.log(), "");
}

// A port of the group dialout, which this user is not in: the cause says so and how to join.
TEST_F(AsAnotherUser, APortTheUserMayNotOpenNamesTheGroupToJoin)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node of the group dialout needs root";
    SimProcess sim;
    const std::string node = dir / "ttyKX0";
    ASSERT_EQ(make_dialout_node(sim.device(), node), "");
    Program p({"flash", node, "--firmware", dir / "fw.sim", "--project", project}, true);
    const ProgramEnd f = p.finish();
    EXPECT_EQ(f.status, 1) << f.out << f.err;
    EXPECT_NE(f.out.find(node + ": RESULT : FAILED (INIT : Device Not Found)\n" + node + ": CAUSE : permission: "),
              std::string::npos)
        << f.out;
    EXPECT_NE(f.out.find("dialout"), std::string::npos) << f.out;
    EXPECT_NE(f.out.find("usermod"), std::string::npos) << f.out;
    EXPECT_EQ(sim.log(), "");
}

} // namespace
