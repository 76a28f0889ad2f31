// What one and three devices at once cost per 128-byte block in brevolt-update (with its live
// terminal lines drawn), against the updater's own sequence driving one device with no output,
// side by side on simulated converters at 115200 bit/s. Run by hand:
//   build/test/bin/update_devices_benchmark
// Each run writes the firmware only (no read-back); the cost per block is the difference
// between a long and a short firmware divided by the blocks between them, so the fixed pauses
// of the sequence fall out.

#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "updater/cli/brevolt_update.h"
#include "updater/sequence/auto_update.h"
#include "updater/sequence/sequence_view.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The updater's window reduced to what the sequence needs, drawing nothing.
class SilentView : public SequenceView {
public:
    AutoUpdate* sequence = nullptr;
    void show_status(const StatusLook&, const StatusLook&, const StatusLook&) override {}
    void set_progress(int) override {}
    void show_retry(const std::string&) override {}
    void set_port_box(const std::string&) override {}
    void start_transfer_timer() override
    {
        running_ = true;
        next_ = Clock::now() + std::chrono::milliseconds(100);
    }
    void stop_transfer_timer() override { running_ = false; }
    bool transfer_timer_running() const override { return running_; }
    void process_events() override
    {
        if (running_ && Clock::now() >= next_) {
            next_ += std::chrono::milliseconds(100);
            sequence->T_AutoTimer();
        }
    }

private:
    bool running_ = false;
    Clock::time_point next_;
};

std::vector<std::string> sim_line{"--baud", "115200"};

double updater_seconds(const std::string& firmware, const std::string& project)
{
    SimProcess sim(sim_line);
    UpdateOptions o;
    o.PCount = 7;
    o.Com_Port = sim.device();
    o.PFirm = true;
    o.Par_Gen = true;
    o.Firm_File = firmware;
    o.Proj_File = project + "/bin/bank.bin";
    o.mode = UpdateOptions::Mode::Automatic;
    SilentView view;
    AutoUpdate sequence(o, view);
    view.sequence = &sequence;
    const auto start = Clock::now();
    sequence.Auto_Update();
    const std::chrono::duration<double> took = Clock::now() - start;
    if (!sequence.succeeded())
        std::fprintf(stderr, "the updater's run failed\n");
    return took.count();
}

double cli_seconds(int devices, const std::string& firmware)
{
    std::vector<std::unique_ptr<SimProcess>> sims;
    std::vector<std::string> args{"flash"};
    for (int i = 0; i < devices; ++i) {
        sims.push_back(std::make_unique<SimProcess>(sim_line));
        args.push_back(sims.back()->device());
    }
    args.insert(args.end(), {"--firmware", firmware, "--no-project", "--no-verify"});
    std::ofstream terminal("/dev/null"); // the live lines are drawn in full, to nowhere
    std::ostringstream err;
    RunSettings settings;
    settings.terminal = true;
    const auto start = Clock::now();
    const int status = run_brevolt_update(args, terminal, err, settings);
    const std::chrono::duration<double> took = Clock::now() - start;
    if (status != 0)
        std::fprintf(stderr, "brevolt-update's run failed: %s\n", err.str().c_str());
    return took.count();
}

} // namespace

int main()
{
    TempDir dir;
    const int short_blocks = 32, long_blocks = 288;
    write_file(dir / "short.sim", std::string(short_blocks * 128, '\x5A'));
    write_file(dir / "long.sim", std::string(long_blocks * 128, '\xA5'));
    std::filesystem::create_directories(dir / "P/bin");
    write_file(dir / "P/bin/bank.bin", std::string("\x0c\0\0\0\x0c\0\0\0\x0c\0\0\0", 12));

    const auto per_block = [&](auto run) {
        const double s = run(dir / "short.sim"), l = run(dir / "long.sim");
        return (l - s) / (long_blocks - short_blocks) * 1000;
    };
    const double updater = per_block([&](const std::string& f) { return updater_seconds(f, dir / "P"); });
    const double one = per_block([&](const std::string& f) { return cli_seconds(1, f); });
    const double three = per_block([&](const std::string& f) { return cli_seconds(3, f); });

    std::printf("firmware write at 115200 bit/s, %d blocks between the two runs\n", long_blocks - short_blocks);
    std::printf("| run | ms/block | against the updater |\n|---|---|---|\n");
    std::printf("| the updater's sequence, one device, no output | %.1f | 1.00x |\n", updater);
    std::printf("| brevolt-update, one device, live lines | %.1f | %.2fx |\n", one, one / updater);
    std::printf("| brevolt-update, three devices at once, live lines | %.1f | %.2fx |\n", three, three / updater);
    return 0;
}
