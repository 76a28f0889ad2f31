/*
 * Tests the auto-update sequence when asked to stop partway, and in compare-only mode, against a
 * simulated device. StoppingView watches the status labels and calls request_stop once, when a
 * chosen label first shows a chosen text. run builds a sequence over that view, runs it to its end
 * and stops its session. It then gathers the labels, result flags, resets, status lines, device
 * memory and device log into an Outcome. The tests judge a stop by the memory at the firmware and
 * project bases, and by whether write frames appear in the log.
 */
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"
#include "tests/updater_auto/fake_view.h"
#include "updater/sequence/auto_update.h"
#include "updater/sequence/status_lines.h"
#include "updater/transfer/tarm_ser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Where the simulated device holds the firmware and project sections; memory is compared there.
constexpr std::size_t firmware_base = 0x4000;
constexpr std::size_t project_base = 0x24000;

// A view that asks the sequence to stop when one label (0 init, 1 firmware, 2 project) first
// shows the given text, as a second thread would on a signal.
class StoppingView : public FakeView {
public:
    // Which label to watch: 0 is init, 1 is firmware, 2 is project.
    int label = 1;
    std::string stop_at;
    // none never stops, so a default StoppingView simply lets the sequence run.
    AutoUpdate::Stop how = AutoUpdate::Stop::none;

    void show_status(const StatusLook& init, const StatusLook& firmware, const StatusLook& project) override
    {
        // The base view records the labels first, so last() includes the change that set off the
        // stop.
        FakeView::show_status(init, firmware, project);
        const std::string& text = label == 0 ? init.text : label == 1 ? firmware.text : project.text;
        if (how != AutoUpdate::Stop::none && text == stop_at) {
            sequence->request_stop(how);
            // Reset after the first match, so the stop is requested only once even when the text
            // shows again.
            how = AutoUpdate::Stop::none;
        }
    }
};

class EarlyStopAndCompare : public testing::Test {
protected:
    TempDir dir;
    // 16 KiB spans many blocks, so a stop after one block leaves the section short of the file.
    std::string firmware = pattern(16 * 1024, 7);
    std::string image = pattern(30, 99);

    void SetUp() override
    {
        fs::create_directories(dir / "P/bin");
        write_file(dir / "fw.sim", firmware);
        write_file(dir / "P/bin/bank.bin", image);
    }

    // The port, then all four write and read steps, then the firmware file and the project's bin
    // folder.
    UpdateOptions options(const std::string& port) const
    {
        return read_update_options({port, "FW", "FR", "PW", "PR", dir / "fw.sim", dir / "P/bin/"});
    }

    struct Outcome {
        FakeView::Texts last;
        bool succeeded;
        bool stopped_early;
        bool cut;
        int resets;
        std::string lines;
        std::string memory;
        std::string log;
    };

    // Each call needs a freshly started SimProcess and view, because the memory and log read back
    // are that device's.
    Outcome run(SimProcess& sim, StoppingView& view, bool compare_only = false)
    {
        std::ostringstream out;
        StatusLines lines(out);
        AutoUpdate sequence(options(sim.device()), view, &lines);
        view.sequence = &sequence;
        sequence.compare_only = compare_only;
        // Pauses take a tenth of their time, which changes nothing for a device that answers at
        // once.
        sequence.pause = [](std::chrono::milliseconds d) { AutoUpdate::sleep(d / 10); };
        sequence.Auto_Update();
        // Stopping the session releases the port before the log and memory are read from the
        // device.
        if (sequence.session())
            sequence.session()->stop();
        // Memory and log are left empty here and filled just below, once the session is stopped.
        Outcome o{view.last(),
                  sequence.succeeded(),
                  sequence.stopped_early(),
                  sequence.transfer_cut(),
                  sequence.resets(),
                  out.str(),
                  {},
                  {}};
        o.log = sim.log();
        o.memory = sim.memory();
        return o;
    }

    // No .b79 read-back file may remain anywhere under the folder, whatever the stop.
    void expect_no_read_back_files() const
    {
        for (const auto& e : fs::recursive_directory_iterator(dir.path()))
            EXPECT_NE(e.path().extension(), ".b79") << e.path();
    }
};

// A stop after the stage, asked for as the firmware write begins: that stage completes and writes
// the whole file. The project stage never starts, and no reset is made, where a full run makes
// one.
TEST_F(EarlyStopAndCompare, AStopAfterTheStageLetsTheFirmwareStageEndAndStartsNoMore)
{
    SimProcess sim;
    StoppingView view;
    view.stop_at = "Write in Progress...";
    view.how = AutoUpdate::Stop::after_stage;
    const Outcome o = run(sim, view);

    EXPECT_EQ(o.last, (FakeView::Texts{"OK", "OK", "Waiting..."}));
    EXPECT_TRUE(o.stopped_early);
    EXPECT_FALSE(o.cut);
    EXPECT_FALSE(o.succeeded);
    EXPECT_NE(o.lines.find("RESULT : FAILED\n"), std::string::npos);
    EXPECT_EQ(o.memory.substr(firmware_base, firmware.size()), firmware);
    // The device starts fresh, so the project base holds no copy of the image.
    EXPECT_NE(o.memory.substr(project_base, image.size()), image); // the project stage never began
    EXPECT_EQ(o.resets, 0);
    expect_no_read_back_files();
}

// Stopping after the last stage leaves nothing to skip, so the run ends as a full success with its
// reset.
TEST_F(EarlyStopAndCompare, AStopDuringTheLastStageChangesNothing)
{
    SimProcess sim;
    StoppingView view;
    view.label = 2;
    view.stop_at = "Read in Progress...";
    view.how = AutoUpdate::Stop::after_stage;
    const Outcome o = run(sim, view);
    EXPECT_EQ(o.last, (FakeView::Texts{"OK", "OK", "OK"}));
    EXPECT_FALSE(o.stopped_early);
    EXPECT_TRUE(o.succeeded);
    EXPECT_EQ(o.resets, 1);
}

// The stop comes at init's first label. Init still completes, but no write frame reaches the
// device.
TEST_F(EarlyStopAndCompare, AStopDuringTheInitStageWritesNothing)
{
    SimProcess sim;
    StoppingView view;
    view.label = 0;
    view.stop_at = "Waiting...";
    view.how = AutoUpdate::Stop::after_stage;
    const Outcome o = run(sim, view);
    EXPECT_EQ(o.last, (FakeView::Texts{"OK", "Waiting...", "Waiting..."}));
    EXPECT_TRUE(o.stopped_early);
    EXPECT_FALSE(o.succeeded);
    EXPECT_EQ(o.log.find(": write #"), std::string::npos) << o.log;
}

// A stop after the block, asked for during the firmware write: the transfer is cut partway.
TEST_F(EarlyStopAndCompare, AStopAfterTheBlockCutsTheTransferAndSaysSo)
{
    SimProcess sim;
    StoppingView view;
    view.stop_at = "Write in Progress...";
    view.how = AutoUpdate::Stop::after_block;
    const Outcome o = run(sim, view);

    // The label keeps the step it was in; nothing after it ran.
    EXPECT_EQ(o.last, (FakeView::Texts{"OK", "Write in Progress...", "Waiting..."}));
    EXPECT_TRUE(o.stopped_early);
    EXPECT_TRUE(o.cut);
    EXPECT_FALSE(o.succeeded);
    EXPECT_EQ(o.resets, 0);
    // The firmware section is left incomplete.
    EXPECT_NE(o.memory.substr(firmware_base, firmware.size()), firmware);
    // At most the block that was on the line when the stop came went in.
    EXPECT_EQ(o.log.find(": write #2"), std::string::npos) << o.log;
}

// The same stop during the firmware read-back must still remove any read-back file it had begun.
TEST_F(EarlyStopAndCompare, AStopAfterTheBlockDuringAReadBackLeavesNoReadBackFile)
{
    SimProcess sim;
    StoppingView view;
    view.stop_at = "Read in Progress...";
    view.how = AutoUpdate::Stop::after_block;
    const Outcome o = run(sim, view);
    EXPECT_EQ(o.last, (FakeView::Texts{"OK", "Read in Progress...", "Waiting..."}));
    EXPECT_TRUE(o.cut);
    expect_no_read_back_files();
}

// Comparing only: the device is read back against the files and nothing is written to it.
TEST_F(EarlyStopAndCompare, CompareOnlyReadsBackWithoutWriting)
{
    // One comparison against a device loaded, or not, with the same files the options name.
    struct Case {
        const char* name;
        bool loaded; // the device holds the files
        std::vector<std::string> sim_options;
        FakeView::Texts last;
        bool succeeded;
    };
    const std::vector<Case> cases{
        {"matching", true, {}, {"OK", "OK", "OK"}, true},
        {"firmware_changed", true, {"--flip", "0x4100"}, {"OK", "Error After Read", "Waiting..."}, false},
        {"project_changed", true, {"--flip", "0x24003"}, {"OK", "OK", "Error After Read"}, false},
        {"device_without_the_files", false, {}, {"OK", "Error After Read", "Waiting..."}, false},
    };
    for (const Case& c : cases) {
        // Names the failing case in the output, since all cases share one test.
        SCOPED_TRACE(c.name);
        std::vector<std::string> sim_options = c.sim_options;
        // Loads the firmware at 4000 and the image at 24000 before the run, so the device already
        // matches the files.
        if (c.loaded)
            sim_options.insert(sim_options.end(),
                               {"--load", "4000:" + dir / "fw.sim", "--load", "24000:" + dir / "P/bin/bank.bin"});
        SimProcess sim(sim_options);
        StoppingView view;
        // Compare-only: each case gets a new device and view, and must write nothing but read
        // something back.
        const Outcome o = run(sim, view, true);
        EXPECT_EQ(o.last, c.last);
        EXPECT_EQ(o.succeeded, c.succeeded);
        EXPECT_EQ(o.log.find(": write #"), std::string::npos) << o.log;
        EXPECT_NE(o.log.find("read"), std::string::npos) << o.log;
        expect_no_read_back_files();
    }
}

} // namespace
