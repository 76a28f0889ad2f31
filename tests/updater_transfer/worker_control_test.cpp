// The worker's marker read, reset, port handling and life cycle, against kx73914-sim.

#include "tests/updater_transfer/worker_fixture.h"

#include "platform/serial/serial_port.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <memory>
#include <thread>

namespace {

struct MarkerCase {
    const char* name;
    std::vector<std::string> sim_options;
    std::int32_t protection;
    std::uint8_t error;
};

class MarkerRead : public WorkerTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(MarkerRead, ProtectionHoldsTheFirstFourBytesMostSignificantFirst)
{
    start(GetParam().sim_options);
    ASSERT_EQ(arm.read_protection(), 1);
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(arm.Protection.load(), GetParam().protection);
    EXPECT_EQ(arm.ErrorLastCommand(), GetParam().error);
    EXPECT_EQ(arm.indice_memoria.load(), 0x3F000u);
    EXPECT_EQ(frames("read").size(), 1u) << "no second attempt";
}

INSTANTIATE_TEST_SUITE_P(
    Markers, MarkerRead,
    ::testing::Values(MarkerCase{"Given", {"--marker", "12345678"}, 0x12345678, 0},
                      MarkerCase{"Default", {}, 0x73914000, 0},
                      MarkerCase{"HighBitSet", {"--marker", "F2345678"}, static_cast<std::int32_t>(0xF2345678u), 0},
                      MarkerCase{"BlankMemory", {"--marker", "FFFFFFFF"}, -1, 0},
                      // A spoiled answer still leaves what was decoded, flagged as failed.
                      MarkerCase{"SpoiledAnswer", {"--marker", "12345678", "--bad-checksum", "1"}, 0x12345678, 1}),
    [](const auto& info) { return std::string(info.param.name); });

class Worker : public WorkerTest {};

TEST_F(Worker, SilentMarkerReadIsMinusOneUntilTheReaderGivesUpThenZero)
{
    start({"--silent"});
    const auto begun = std::chrono::steady_clock::now();
    ASSERT_EQ(arm.read_protection(), 1);
    bool minus_one_throughout = true;
    while (arm.stato.load(std::memory_order_acquire) != Tarm_SER::idle) {
        if (arm.Protection.load() != -1)
            minus_one_throughout = false;
        ASSERT_LT(std::chrono::steady_clock::now() - begun, std::chrono::seconds(30));
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(std::chrono::steady_clock::now() - begun, std::chrono::milliseconds(500));
    EXPECT_TRUE(minus_one_throughout);
    EXPECT_EQ(arm.Protection.load(), 0);
    EXPECT_EQ(arm.ErrorLastCommand(), 1);
}

TEST_F(Worker, NewOperationClearsTheErrorFlag)
{
    start({"--bad-checksum", "1"});
    ASSERT_EQ(arm.read_protection(), 1);
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(arm.ErrorLastCommand(), 1);
    ASSERT_EQ(arm.read_protection(), 1);
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(arm.ErrorLastCommand(), 0);
    EXPECT_EQ(arm.Protection.load(), 0x73914000);
}

TEST_F(Worker, ResetReturnsToIdleAndSendsNothing)
{
    start();
    arm.reset_scheda();
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(arm.read_protection(), 1);
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(frames("read").size(), 1u) << "only the marker read went out";
}

TEST_F(Worker, PortThatCannotOpenLeavesTheWorkerRunningAndItsCommandsFailing)
{
    start_on(dir / "no-such-tty");
    ASSERT_EQ(arm.read_protection(), 1);
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(arm.res_connessione(), 0);
    EXPECT_EQ(arm.ErrorLastCommand(), 1);
    EXPECT_EQ(arm.Protection.load(), 0);
}

TEST_F(Worker, PortHeldByAnotherOpenerIsNotConnected)
{
    sim.emplace(std::vector<std::string>{});
    SerialPort holder;
    holder.set_device_name(sim->device());
    holder.open();
    start_on(sim->device());
    ASSERT_EQ(arm.read_protection(), 1);
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(arm.res_connessione(), 0);
    EXPECT_EQ(arm.ErrorLastCommand(), 1);
}

TEST_F(Worker, IdleWorkerUsesNoProcessorTime)
{
    start();
    const auto cpu = [] {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    const auto cpu_before = cpu();
    const auto wall_before = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double used = std::chrono::duration<double>(cpu() - cpu_before).count();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_before).count();
    // A worker that spins while idle takes a whole core.
    EXPECT_LT(used / wall, 0.2);

    // And it still wakes at once for an operation.
    ASSERT_EQ(arm.read_protection(), 1);
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(arm.Protection.load(), 0x73914000);
}

TEST_F(Worker, StopDuringATransferEndsItAndRefusesWhatFollows)
{
    start({"--latency", "20"});
    ASSERT_EQ(arm.read_mem_prg(0, 0), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    arm.stop();
    EXPECT_LT(arm.nciclo.load(), 1024);
    EXPECT_EQ(arm.read_back().size(), 128u * static_cast<std::size_t>(arm.nciclo.load()));
    EXPECT_EQ(arm.read_protection(), -1);
    arm.stop(); // twice is harmless
}

// Every operation wakes the idle worker, however quickly they follow each other: a wake-up the
// worker misses leaves an operation that never ends (the updater would wait on it forever).
TEST_F(Worker, EveryOperationOfAQuickSeriesWakesTheWorker)
{
    start_on(dir / "no-such-tty");
    for (int i = 0; i < 1000; ++i) {
        arm.reset_scheda(); // the quickest operation: it only returns to idle
        ASSERT_TRUE(wait_idle()) << "operation " << i << " never ended: the worker slept through it";
    }
}

// A worker stopped at once after its start, many times over: each ends. A stop the worker
// sleeps through would hold the program at its end forever; the stops run on a thread of their
// own, so that the test can tell it and end.
TEST(WorkerStop, EveryStopOfAQuickSeriesEndsTheWorker)
{
    TempDir dir;
    std::atomic<int> stopped{0};
    std::thread series([&] {
        for (int i = 0; i < 1000; ++i) {
            auto arm = std::make_unique<Tarm_SER>();
            arm->Com_Port = dir / "no-such-tty";
            arm->start();
            std::this_thread::sleep_for(std::chrono::microseconds(i % 7 * 100));
            arm->stop();
            stopped.store(i + 1);
        }
    });
    // Generous: the whole series takes well under a second.
    for (int waited = 0; stopped.load() < 1000 && waited < 60000; waited += 10)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (stopped.load() < 1000) {
        series.detach();
        FAIL() << "stop " << stopped.load() + 1 << " never ended: the worker slept through it";
    }
    series.join();
}

TEST_F(Worker, StopWhileIdleEndsTheThread)
{
    start();
    arm.stop();
    EXPECT_EQ(arm.read_protection(), -1);
}

} // namespace
