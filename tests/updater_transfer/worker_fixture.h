#pragma once

#include "updater/transfer/tarm_ser.h"

#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

// A Tarm_SER worker talking to its own kx73914-sim.
class WorkerTest : public ::testing::Test {
protected:
    // The simulator must end cleanly, with nothing from a sanitizer in its log.
    void TearDown() override;

    // Starts the simulator with these options and the worker on its terminal.
    void start(const std::vector<std::string>& sim_options = {});
    // Starts the worker on a device name of the test's choosing, with no simulator.
    void start_on(const std::string& device);

    // Waits for stato 0, polling; false when the generous bound passes first.
    bool wait_idle(int bound_seconds = 60);
    // Waits until the port is open (res_connessione 1).
    bool wait_connected();

    // The simulator's log lines for frames of a kind ("write" or "read"), shortened to
    // "<address> <verdict>", e.g. "024000 stored".
    std::vector<std::string> frames(const std::string& kind) const;

    TempDir dir;
    std::optional<SimProcess> sim;
    Tarm_SER arm;
};
