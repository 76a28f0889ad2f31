#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"
#include "tests/updater_auto/fake_view.h"
#include "updater/sequence/auto_update.h"
#include "updater/sequence/update_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Two updaters started at once on one project, as two wizards or a script may start them, each
// on its own device; one device holds a changed byte of the image. Each compares what its own
// device gave back, and nothing is written beside the project's files.
TEST(ReadbackCollision, TwoUpdatersAtOnceEachCompareTheirOwnDevice)
{
    TempDir dir;
    fs::create_directories(dir / "MASTER");
    fs::create_directories(dir / "P/bin");
    write_file(dir / "MASTER/sim73914.sim", pattern(3000, 7));
    write_file(dir / "P/bin/bank.bin", pattern(300, 99));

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
    std::vector<std::string> entries;
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        entries.push_back(fs::relative(e.path(), dir.path()).generic_string());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"MASTER", "MASTER/sim73914.sim", "P", "P/bin", "P/bin/bank.bin"}));
}

} // namespace
