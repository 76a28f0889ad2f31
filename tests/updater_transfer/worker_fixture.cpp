/*
 * Helpers that start a simulator and the Tarm_SER worker on its terminal, poll the worker until it
 * is idle or connected, and turn the simulator log into frame summaries; teardown stops the
 * worker, then checks that the simulator exits with 0 and a clean sanitizer log.
 */
#include "tests/updater_transfer/worker_fixture.h"
#include "tests/support/test_bytes.h"

#include <chrono>
#include <sstream>
#include <thread>

void WorkerTest::TearDown()
{
    arm.stop();
    // Tests started through start_on have no simulator, so only the worker is stopped.
    if (!sim)
        return;
    EXPECT_EQ(sim->stop(), 0);
    EXPECT_FALSE(sanitizer_reported(sim->log())) << sim->log();
}

void WorkerTest::start(const std::vector<std::string>& sim_options)
{
    sim.emplace(sim_options);
    start_on(sim->device());
    ASSERT_TRUE(wait_connected());
}

void WorkerTest::start_on(const std::string& device)
{
    arm.Com_Port = device;
    arm.start();
}

bool WorkerTest::wait_idle(int bound_seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(bound_seconds);
    while (arm.stato.load(std::memory_order_acquire) != Tarm_SER::idle) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool WorkerTest::wait_connected()
{
    // Up to 10000 polls of at least 1 ms each: about ten seconds or more.
    for (int i = 0; i < 10000 && arm.res_connessione() != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return arm.res_connessione() == 1;
}

std::vector<std::string> WorkerTest::frames(const std::string& kind) const
{
    std::vector<std::string> found;
    std::istringstream log(sim->log());
    for (std::string line; std::getline(log, line);) {
        if (line.find(": " + kind + " #") == std::string::npos)
            continue;
        const auto address = line.find("address ");
        const auto verdict = line.rfind(": ");
        // "address " is eight characters, so this keeps the six digits after it, plus the text
        // after the line's last ": " as the verdict.
        found.push_back(line.substr(address + 8, 6) + " " + line.substr(verdict + 2));
    }
    return found;
}
