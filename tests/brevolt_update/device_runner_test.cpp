#include "updater/cli/device_runner.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// A device that works until it has been asked to stop as often as it expects (so that a runner
// that asks wrongly ends too, and is seen), unless it is one that ends at once; it keeps every
// stop it was asked.
class FakeDevice : public DeviceJob {
public:
    FakeDevice(bool ends_at_once, std::size_t stops) : ends_at_once_(ends_at_once), stops_(stops) {}
    void run() override
    {
        while (!ends_at_once_ && !stopped_.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ended_.store(true);
    }
    void stop(AutoUpdate::Stop how) override
    {
        std::lock_guard lock(mutex_);
        asked_.push_back(how);
        if (asked_.size() >= stops_)
            stopped_.store(true);
    }
    std::vector<AutoUpdate::Stop> asked()
    {
        std::lock_guard lock(mutex_);
        return asked_;
    }
    bool ended() const { return ended_.load(); }

private:
    const bool ends_at_once_;
    const std::size_t stops_;
    std::atomic<bool> stopped_{false};
    std::atomic<bool> ended_{false};
    std::mutex mutex_;
    std::vector<AutoUpdate::Stop> asked_;
};

const std::string First_Notice
    = "stopping: each device finishes the stage it is in (Ctrl-C again stops after the block on the line)";
const std::string Second_Notice = "stopping after the block on the line";

struct StopCase {
    const char* name;
    std::vector<int> requests; // what each look at the stop requests finds
    std::vector<AutoUpdate::Stop> asked; // what every device is asked, in order
};

class DeviceRunnerStops : public testing::TestWithParam<StopCase> {};

// Every device hears every step of the two-step stop, the one that has ended too; each step is
// said once, and the runner returns only when every device has ended.
TEST_P(DeviceRunnerStops, ReachEveryDeviceAndAreSaidOnce)
{
    std::vector<std::unique_ptr<FakeDevice>> devices;
    std::vector<DeviceJob*> jobs;
    for (const bool at_once : {false, true, false}) {
        devices.push_back(std::make_unique<FakeDevice>(at_once, GetParam().asked.size()));
        jobs.push_back(devices.back().get());
    }
    std::size_t look = 0;
    std::vector<std::string> notices;
    int redraws = 0;
    DeviceRunnerView view;
    view.stop_requests = [&] { return look < GetParam().requests.size() ? GetParam().requests[look++] : 0; };
    view.redraw = [&] { ++redraws; };
    view.notice = [&](const std::string& text) { notices.push_back(text); };
    run_devices(jobs, view);

    for (const auto& d : devices) {
        EXPECT_TRUE(d->ended());
        EXPECT_EQ(d->asked(), GetParam().asked);
    }
    EXPECT_EQ(notices, (std::vector<std::string>{First_Notice, Second_Notice}));
    EXPECT_GT(redraws, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, DeviceRunnerStops,
    testing::Values(StopCase{"OneThenAnother", {1, 1}, {AutoUpdate::Stop::after_stage, AutoUpdate::Stop::after_block}},
                    StopCase{"OneThenAnotherLater",
                             {1, 0, 0, 0, 1},
                             {AutoUpdate::Stop::after_stage, AutoUpdate::Stop::after_block}},
                    StopCase{"TwoAtOnce", {2}, {AutoUpdate::Stop::after_block}},
                    StopCase{"ThreeAtOnce", {3}, {AutoUpdate::Stop::after_block}},
                    StopCase{"OneThenTwoMore", {1, 2}, {AutoUpdate::Stop::after_stage, AutoUpdate::Stop::after_block}}),
    [](const testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

// A device that ends once it is let go, or at once when it has no gate.
class GatedDevice : public DeviceJob {
public:
    explicit GatedDevice(std::atomic<bool>* gate) : gate_(gate) {}
    void run() override
    {
        // Bounded, so that a runner that tells no end before the last one fails the test
        // instead of hanging it.
        for (int i = 0; gate_ && !gate_->load() && i < 20000; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ended_.store(true);
    }
    void stop(AutoUpdate::Stop) override {}
    bool ended() const { return ended_.load(); }

private:
    std::atomic<bool>* gate_;
    std::atomic<bool> ended_{false};
};

// Each device's end is told as it comes, while the others still work, in the order of the ends:
// here the last port ends first, and each end lets the next device go.
TEST(DeviceRunner, TellsEachEndAsItComesInTheOrderOfTheEnds)
{
    std::atomic<bool> first_told{false}, second_told{false};
    GatedDevice a(&first_told), b(&second_told), c(nullptr);
    std::vector<std::size_t> told;
    std::vector<bool> others_running;
    DeviceRunnerView view;
    view.ended = [&](std::size_t job) {
        told.push_back(job);
        others_running.push_back(!(a.ended() && b.ended() && c.ended()));
        if (job == 2)
            first_told.store(true);
        if (job == 0)
            second_told.store(true);
    };
    run_devices({&a, &b, &c}, view);
    EXPECT_EQ(told, (std::vector<std::size_t>{2, 0, 1}));
    EXPECT_EQ(others_running, (std::vector<bool>{true, true, false}));
}

} // namespace
