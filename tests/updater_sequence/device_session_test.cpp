// The device session against kx73914-sim, where its worker and its caller meet: answers that
// come after their wait, a stop in the middle of a read, a session that ends in the middle of a
// write. Run under ThreadSanitizer too (the tsan preset): the hand-overs are the point.

#include "updater/sequence/device_session.h"

#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

void sleep_pause(std::chrono::milliseconds d) { std::this_thread::sleep_for(d); }

void short_step() { std::this_thread::sleep_for(1ms); }

std::span<const std::uint8_t> as_bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

constexpr std::uint32_t firmware_first = 0x4000;
constexpr std::uint32_t block = 128;

class SessionTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        session.reset();
        if (!sim)
            return;
        EXPECT_EQ(sim->stop(), 0);
        EXPECT_FALSE(sanitizer_reported(sim->log())) << sim->log();
    }

    void start(const std::vector<std::string>& sim_options = {})
    {
        sim.emplace(sim_options);
        session = std::make_unique<DeviceSession>(sim->device());
        ASSERT_TRUE(session->open(sleep_pause, {}));
    }

    // The simulator's log lines for frames of a kind ("read" or "write").
    int frames(const std::string& kind) const
    {
        int n = 0;
        std::istringstream log(sim->log());
        for (std::string line; std::getline(log, line);)
            n += line.find(": " + kind + " #") != std::string::npos;
        return n;
    }

    TempDir dir;
    std::optional<SimProcess> sim;
    std::unique_ptr<DeviceSession> session;
};

// The device answers every question, but each answer comes after the reader gave up on it: no
// marker read may take the answer to an earlier one for its own. Several reads in a row, as the
// doctor makes them.
struct LateCase {
    const char* name;
    int latency_ms;
};

class LateAnswers : public SessionTest, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateAnswers, MarkerReadNeverTakesTheAnswerToAnEarlierOne)
{
    start({"--latency", std::to_string(GetParam().latency_ms)});
    for (int read = 1; read <= 3; ++read) {
        SCOPED_TRACE("read " + std::to_string(read));
        const MarkerCheck check = session->check_marker(short_step);
        EXPECT_TRUE(check.ended);
        EXPECT_FALSE(check.answered);
        EXPECT_FALSE(check.accepted);
        EXPECT_EQ(session->failure().kind, RunFailure::Kind::marker);
    }
}

INSTANTIATE_TEST_SUITE_P(Latencies, LateAnswers,
                         ::testing::Values(LateCase{"JustPastTheBound", 600}, LateCase{"WellPastTheBound", 900}),
                         [](const auto& info) { return std::string(info.param.name); });

// The same for a section's blocks, behind a USB adapter, whose deliveries bring a late answer in
// just after the next try's frame left: a read ends short or brings the section's own bytes,
// never one block's bytes in another's place.
TEST_P(LateAnswers, SectionReadNeverGivesOneBlockTheBytesOfAnother)
{
    const std::string section = pattern(0x4000, 9);
    write_file(dir / "section.bin", section);
    start({"--latency", std::to_string(GetParam().latency_ms), "--usb-latency", "16", "--load",
           "24000:" + dir / "section.bin"});
    std::vector<std::uint8_t> bytes;
    if (session->read_section(1, 4 * block, bytes, sleep_pause, [] { return false; }))
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), section.substr(0, 4 * block));
    else
        EXPECT_EQ(session->failure().kind, RunFailure::Kind::transfer);
}

// Acknowledgements that come after a shortened wait for them, and a device that refuses one
// block: a write ends short, or the device holds every byte the session counted as written. A
// late acknowledgement of one block taken for the next block's would count a refused block as
// written.
TEST(LateAcknowledgements, NeverCountARefusedBlockAsWritten)
{
    SimProcess sim({"--latency", "600", "--no-ack", "3"});
    const std::string content = pattern(4 * block, 11);
    bool complete = false;
    {
        DeviceSession session(sim.device(), 400ms);
        ASSERT_TRUE(session.open(sleep_pause, {}));
        std::int32_t Dim = 0;
        ASSERT_TRUE(session.start_write(0, as_bytes(content), Dim));
        while (session.progress().running)
            std::this_thread::sleep_for(1ms);
        complete = session.transfer_complete();
    }
    if (complete) {
        const std::string stored = sim.memory().substr(firmware_first, content.size());
        for (std::size_t at = 0; at < content.size(); at += block)
            EXPECT_EQ(stored.substr(at, block), content.substr(at, block))
                << "the block at offset " << at << " counted as written is not on the device";
    }
    EXPECT_FALSE(sanitizer_reported(sim.log())) << sim.log();
}

// When a transfer is cut: at once, or after some blocks went through.
struct Moment {
    const char* name;
    std::uint32_t blocks;
};

const auto moments = ::testing::Values(Moment{"AtOnce", 0}, Moment{"AfterFourBlocks", 4});

std::string moment_name(const ::testing::TestParamInfo<Moment>& info) { return info.param.name; }

// A stop asked while a section is read, at the real line speed so that the read takes seconds:
// the block on the line is taken, no further one is asked, nothing is written, and the session
// says it was interrupted and that nothing runs any more.
class StopDuringRead : public SessionTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(StopDuringRead, EndsAfterTheBlockOnTheLine)
{
    start({"--baud", "115200"});
    const std::uint32_t after = GetParam().blocks * block;
    std::vector<std::uint8_t> bytes{1, 2, 3};
    EXPECT_FALSE(session->read_section(1, 0, bytes, sleep_pause, [&] { return session->progress().done >= after; }));
    EXPECT_TRUE(session->interrupted());
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{1, 2, 3})) << "a stopped read gives nothing";

    const DeviceSession::Progress p = session->progress();
    EXPECT_FALSE(p.running) << "the stopped read still counts as running";
    EXPECT_GE(p.done, after);
    EXPECT_LT(p.done, p.total);
    EXPECT_EQ(p.done % block, 0u);
    // Later operations are refused at once: the worker takes no more work.
    EXPECT_FALSE(session->read_section(1, block, bytes, sleep_pause, [] { return false; }));
    std::int32_t Dim = 0;
    EXPECT_FALSE(session->start_write(1, as_bytes(pattern(block)), Dim));
    EXPECT_FALSE(session->check_marker(short_step).accepted);
    session->reset();
    EXPECT_FALSE(session->progress().running);

    session.reset();
    EXPECT_EQ(frames("read"), static_cast<int>(p.done / block)) << sim->log();
    EXPECT_EQ(frames("write"), 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, StopDuringRead, moments, moment_name);

// The session destroyed while its worker writes (a program ending mid-update): the destructor
// waits for the block on the line, the device holds a whole prefix of the bytes in whole blocks,
// and nothing more is sent.
class DestroyedDuringWrite : public SessionTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(DestroyedDuringWrite, LeavesWholeBlocksAndSendsNoMore)
{
    start({"--baud", "115200"});
    const std::string content = pattern(0x4000, 5);
    std::int32_t Dim = 0;
    ASSERT_TRUE(session->start_write(0, as_bytes(content), Dim));
    while (session->progress().done < GetParam().blocks * block && session->progress().running)
        std::this_thread::sleep_for(1ms);
    const std::uint32_t reached = session->progress().done;
    session.reset();

    const std::string memory = sim->memory();
    const int written = frames("write");
    EXPECT_GE(static_cast<std::uint32_t>(written) * block, reached);
    EXPECT_LT(written, 0x4000 / static_cast<int>(block)) << "the write ran to its end before the session did";
    const std::size_t stored = static_cast<std::size_t>(written) * block;
    EXPECT_EQ(memory.substr(firmware_first, stored), content.substr(0, stored));
    EXPECT_EQ(memory.substr(firmware_first + stored, block), std::string(block, '\xFF'));
    EXPECT_EQ(sim->log().find("short frame"), std::string::npos) << sim->log();
}

INSTANTIATE_TEST_SUITE_P(Moments, DestroyedDuringWrite, moments, moment_name);

// A session whose port was never opened has no worker: every operation is refused, none crashes.
TEST(UnopenedSession, RefusesEveryOperation)
{
    DeviceSession session("no port");
    std::vector<std::uint8_t> bytes;
    EXPECT_FALSE(session.read_section(1, block, bytes, sleep_pause, [] { return false; }));
    std::int32_t Dim = 0;
    EXPECT_FALSE(session.start_write(1, as_bytes(pattern(block)), Dim));
    EXPECT_FALSE(session.start_read(1, 0));
    EXPECT_FALSE(session.check_marker(short_step).accepted);
    EXPECT_FALSE(session.progress().running);
    EXPECT_FALSE(session.transfer_complete());
    EXPECT_TRUE(session.read_back().empty());
    session.stop();
    session.reset();
}

} // namespace
