#include "platform/local_time.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"
#include "tests/updater_auto/fake_view.h"
#include "updater/sequence/auto_update.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A device that goes quiet during a transfer, on lines of different speeds: while the worker
// tries the block again, the line under the bar names the block, the try and when the block's
// first try failed; it goes away when the transfer ends.
struct Line {
    const char* name;
    std::vector<std::string> sim_options;
    friend void PrintTo(const Line& l, std::ostream* os) { *os << l.name; }
};

class BlockRetried : public ::testing::TestWithParam<Line> {};

TEST_P(BlockRetried, IsShownUnderTheBarTryByTry)
{
    TempDir dir;
    fs::create_directories(dir / "bin");
    write_file(dir / "fw.sim", pattern(1000, 3)); // eight blocks
    write_file(dir / "bin/bank.bin", pattern(30, 5));
    // The marker read, then the blocks at 0x4000, 0x4080 and 0x4100; then nothing more.
    std::vector<std::string> options{"--drop-after", "4"};
    options.insert(options.end(), GetParam().sim_options.begin(), GetParam().sim_options.end());
    SimProcess sim(options);

    FakeView view;
    AutoUpdate sequence(read_update_options({sim.device(), "FW", "NO", "PW", "NO", dir / "fw.sim", dir / "bin/"}),
                        view);
    view.sequence = &sequence;
    // Each try waits this long for an answer: longer than a tick of the window's 100 ms timer,
    // so that every try is seen.
    sequence.answer_timeout = std::chrono::milliseconds(400);
    const auto before = std::chrono::system_clock::now();
    sequence.Auto_Update();
    const auto after = std::chrono::system_clock::now();

    EXPECT_EQ(view.last(), (FakeView::Texts{"OK", "Error", "Waiting..."}));
    ASSERT_EQ(view.retries.size(), 5u) << ::testing::PrintToString(view.retries);
    EXPECT_EQ(view.retries.back(), ""); // gone once the transfer ended
    const std::string prefix = "No answer from the device: block at 0x004180, try ";
    ASSERT_TRUE(view.retries[0].starts_with(prefix + "2 of 5, since ")) << view.retries[0];
    // The time of day the block's first try failed, the same on every try.
    const std::string clock = view.retries[0].substr(prefix.size() + 14);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(view.retries[static_cast<std::size_t>(i)], prefix + std::to_string(i + 2) + " of 5, since " + clock);
    EXPECT_EQ(clock.size(), 8u) << clock;
    // Between the run's start and end, unless the day turned meanwhile.
    if (local_clock_text(before) <= local_clock_text(after)) {
        EXPECT_LE(local_clock_text(before), clock);
        EXPECT_LE(clock, local_clock_text(after));
    }
}

INSTANTIATE_TEST_SUITE_P(Lines, BlockRetried,
                         ::testing::Values(Line{"Instant", {}},
                                           Line{"Line115200", {"--baud", "115200", "--latency", "5"}},
                                           Line{"Line115200BehindUsbAdapter",
                                                {"--baud", "115200", "--latency", "5", "--usb-latency", "16"}}),
                         [](const ::testing::TestParamInfo<Line>& info) { return std::string(info.param.name); });

// A block that goes through on a later try takes the line away, and the transfer goes on.
TEST(BlockRetried, ALaterTryThatGoesThroughTakesTheLineAway)
{
    TempDir dir;
    fs::create_directories(dir / "bin");
    write_file(dir / "fw.sim", pattern(1000, 3));
    write_file(dir / "bin/bank.bin", pattern(30, 5));
    // The third write frame (the block at 0x4100) is refused twice, then taken.
    SimProcess sim({"--no-ack", "3", "--no-ack", "4", "--latency", "400"});

    FakeView view;
    AutoUpdate sequence(read_update_options({sim.device(), "FW", "NO", "NO", "NO", dir / "fw.sim", dir / "bin/"}),
                        view);
    view.sequence = &sequence;
    sequence.Auto_Update();

    EXPECT_EQ(view.last(), (FakeView::Texts{"OK", "OK", "Not Used"}));
    ASSERT_FALSE(view.retries.empty());
    EXPECT_EQ(view.retries.back(), "");
    for (std::size_t i = 0; i + 1 < view.retries.size(); ++i)
        EXPECT_TRUE(view.retries[i].starts_with("The device refused the block: block at 0x004100, try "))
            << view.retries[i];
}

} // namespace
