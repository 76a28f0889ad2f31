#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"
#include "tests/updater_auto/fake_view.h"
#include "updater/sequence/auto_update.h"
#include "updater/sequence/readback_names.h"
#include "updater/sequence/update_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <thread>

namespace fs = std::filesystem;

namespace {

// Two updaters started in the same millisecond on one project, as two wizards or a script may
// start them, each on its own device; one device holds a changed byte of the image.
TEST(ReadbackCollision, TwoUpdatersInOneMillisecondEachCompareTheirOwnDevice)
{
    TempDir dir;
    fs::create_directories(dir / "MASTER");
    fs::create_directories(dir / "P/bin");
    write_file(dir / "MASTER/sim73914.sim", pattern(3000, 7));
    write_file(dir / "P/bin/bank.bin", pattern(300, 99));
    // Whatever a stranger planted at the name the clock gives is left alone.
    const auto instant = std::chrono::system_clock::now();
    const std::string victim = dir / "victim";
    write_file(victim, "precious");
    fs::create_symlink(victim, project_readback_name(dir / "P/bin/bank.bin", time_stamp(instant)));

    SimProcess healthy;
    SimProcess changed({"--flip", "0x24100"});
    struct Run {
        FakeView view;
        std::unique_ptr<AutoUpdate> sequence;
    };
    Run runs[2];
    const std::string ports[2] = {healthy.device(), changed.device()};
    std::thread threads[2];
    for (int i = 0; i < 2; ++i) {
        const UpdateOptions options
            = read_update_options({ports[i], "FW", "FR", "PW", "PR", dir / "MASTER/sim73914.sim", dir / "P/bin/"});
        runs[i].sequence = std::make_unique<AutoUpdate>(options, runs[i].view, nullptr);
        runs[i].view.sequence = runs[i].sequence.get();
        runs[i].sequence->now = [instant] { return instant; };
        runs[i].sequence->pause = [](std::chrono::milliseconds d) { AutoUpdate::sleep(d / 10); };
    }
    for (int i = 0; i < 2; ++i)
        threads[i] = std::thread([&run = runs[i]] { run.sequence->Auto_Update(); });
    for (auto& t : threads)
        t.join();

    EXPECT_EQ(runs[0].view.last(), (FakeView::Texts{"OK", "OK", "OK"}));
    EXPECT_EQ(runs[1].view.last(), (FakeView::Texts{"OK", "OK", "Error After Read"}));
    EXPECT_EQ(runs[1].sequence->failure().kind, RunFailure::Kind::mismatch);
    EXPECT_EQ(runs[1].sequence->failure().address, 0x24100u);
    EXPECT_EQ(read_file(victim), "precious");
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        EXPECT_TRUE(e.path().extension() != ".b79" || fs::is_symlink(e.path())) << e.path();
}

} // namespace
