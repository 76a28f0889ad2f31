#include "updater/cli/device_runner.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

constexpr std::chrono::milliseconds look_step{50};
constexpr int redraw_every = 4; // looks: the live lines are drawn five times a second

struct Running {
    std::thread thread;
    std::atomic<bool> done{false};
    std::atomic<int> end_rank{0}; // 1 for the first job that ended, 2 for the next, ...
    bool told = false; // view.ended was called for it
};

// Tells the view of the jobs that ended since the last look, in the order they ended.
void tell_ended(std::vector<std::unique_ptr<Running>>& running, const DeviceRunnerView& view)
{
    std::vector<std::size_t> ended;
    for (std::size_t i = 0; i < running.size(); ++i)
        if (!running[i]->told && running[i]->done.load())
            ended.push_back(i);
    std::ranges::sort(ended, [&running](std::size_t a, std::size_t b) {
        return running[a]->end_rank.load() < running[b]->end_rank.load();
    });
    for (std::size_t i : ended) {
        running[i]->told = true;
        if (view.ended)
            view.ended(i);
    }
}

// The two-step stop: the first request lets each device finish its stage, the second stops it
// after the block on the line.
void pass_on_stops(const std::vector<DeviceJob*>& jobs, const DeviceRunnerView& view, int& stops)
{
    const int more = view.stop_requests ? view.stop_requests() : 0;
    if (more <= 0)
        return;
    const int before = stops;
    stops += more;
    const auto how = stops >= 2 ? AutoUpdate::Stop::after_block : AutoUpdate::Stop::after_stage;
    for (DeviceJob* job : jobs)
        job->stop(how);
    if (!view.notice)
        return;
    if (before == 0)
        view.notice(view.first_stop_notice);
    if (before < 2 && stops >= 2)
        view.notice("stopping after the block on the line");
}

} // namespace

void run_devices(const std::vector<DeviceJob*>& jobs, const DeviceRunnerView& view)
{
    std::vector<std::unique_ptr<Running>> running;
    std::atomic<int> ends{0};
    for (DeviceJob* job : jobs) {
        running.push_back(std::make_unique<Running>());
        Running& r = *running.back();
        r.thread = std::thread([job, &r, &ends] {
            job->run();
            r.end_rank.store(ends.fetch_add(1) + 1);
            r.done.store(true);
        });
    }
    int stops = 0;
    for (int look = 0;; ++look) {
        bool all_done = true;
        for (const auto& r : running)
            all_done = all_done && r->done.load();
        tell_ended(running, view);
        if (all_done)
            break;
        pass_on_stops(jobs, view, stops);
        if (look % redraw_every == 0 && view.redraw)
            view.redraw();
        std::this_thread::sleep_for(look_step);
    }
    for (auto& r : running)
        r->thread.join();
}
