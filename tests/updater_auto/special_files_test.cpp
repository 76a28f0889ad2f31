/*
 * Checks that a FIFO standing where the firmware file or the project's bank.bin should be is
 * reported by AutoUpdate as a file not found, not opened and waited on. Each parameter case picks
 * which of the two paths becomes the FIFO and the three status texts expected at the end. The test
 * writes both real files first, swaps one for a FIFO, runs the whole sequence against a simulated
 * device, and checks that the run returned while the FIFO had no writer.
 */
#include "tests/support/blocking_guard.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/updater_auto/fake_view.h"
#include "updater/sequence/auto_update.h"
#include "updater/sequence/update_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace {

// A FIFO named as the firmware or in place of bank.bin is no file to write: the stage says the
// file is not found, and the sequence never waits on it.
struct SpecialCase {
    const char* name;
    bool firmware_is_fifo;
    FakeView::Texts final;
    friend void PrintTo(const SpecialCase& c, std::ostream* os) { *os << c.name; }
};

class SpecialFiles : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialFiles, AreNotFoundRatherThanWaitedOn)
{
    TempDir dir;
    std::filesystem::create_directories(dir / "bin");
    const std::string firmware = dir / "fw.sim", image = dir / "bin/bank.bin";
    write_file(firmware, std::string(300, 'f'));
    write_file(image, std::string(24, 'p'));
    const std::string fifo = GetParam().firmware_is_fifo ? firmware : image;
    std::filesystem::remove(fifo);
    make_fifo(fifo);

    SimProcess sim;
    const UpdateOptions options = read_update_options(
        {sim.device(), GetParam().firmware_is_fifo ? "FW" : "NO", "NO", "PW", "NO", firmware, dir / "bin/"});
    FakeView view;
    AutoUpdate sequence(options, view, nullptr);
    // This must be set before the run, because FakeView's process_events calls T_AutoTimer through
    // it once the transfer timer is running.
    view.sequence = &sequence;
    EXPECT_TRUE(returns_without_blocking_on(fifo, [&] { sequence.Auto_Update(); }));
    EXPECT_EQ(view.last(), GetParam().final);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SpecialFiles,
    ::testing::Values(SpecialCase{"firmware", true, {"OK", "File Firmware not found", "Waiting..."}},
                      SpecialCase{"project_image", false, {"OK", "Not Used", "File Project not found"}}),
    [](const ::testing::TestParamInfo<SpecialCase>& info) { return std::string(info.param.name); });

} // namespace
