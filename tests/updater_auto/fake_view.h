#pragma once

#include "updater/sequence/auto_update.h"
#include "updater/sequence/sequence_view.h"

#include <array>
#include <chrono>
#include <string>
#include <vector>

// A window for the sequence without a window: records what the labels showed and runs the
// 100 ms transfer timer off the clock whenever events are handled.
class FakeView : public SequenceView {
public:
    using Texts = std::array<std::string, 3>;

    AutoUpdate* sequence = nullptr;
    std::vector<Texts> shown;
    std::vector<int> progress;
    std::vector<std::string> retries; // each line under the bar, "" when it went away
    std::string port = "Com1";

    void show_status(const StatusLook& init, const StatusLook& firmware, const StatusLook& project) override
    {
        const Texts t{init.text, firmware.text, project.text};
        if (shown.empty() || shown.back() != t)
            shown.push_back(t);
    }
    void set_progress(int percent) override { progress.push_back(percent); }
    void show_retry(const std::string& note) override { retries.push_back(note); }
    void set_port_box(const std::string& text) override { port = text; }
    void start_transfer_timer() override
    {
        running_ = true;
        next_tick_ = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    }
    void stop_transfer_timer() override { running_ = false; }
    bool transfer_timer_running() const override { return running_; }
    void process_events() override
    {
        if (running_ && std::chrono::steady_clock::now() >= next_tick_) {
            next_tick_ += std::chrono::milliseconds(100);
            sequence->T_AutoTimer();
        }
    }

    Texts last() const { return shown.empty() ? Texts{} : shown.back(); }

private:
    bool running_ = false;
    std::chrono::steady_clock::time_point next_tick_;
};
