#pragma once

#include "updater/cli/device_record.h"
#include "updater/sequence/sequence_view.h"

#include <chrono>
#include <cstddef>
#include <string>

class AutoUpdate;
class ConsoleReport;

// The update sequence's window, for one device of brevolt-update: the labels and the bar go to
// the report, and the 100 ms transfer timer runs off the clock each time the sequence lets
// events be handled. It lives on the device's own thread; nothing here
// is shared with other devices but the report.
class ConsoleView : public SequenceView {
public:
    ConsoleView(ConsoleReport& report, std::size_t device) : report_(report), device_(device) {}

    // The sequence whose timer ticks this view runs; set before the sequence starts.
    AutoUpdate* sequence = nullptr;
    // When each stage began and ended, as the labels showed it.
    StageTimes times;

    void show_status(const StatusLook& init, const StatusLook& firmware, const StatusLook& project) override;
    void set_progress(int percent) override;
    void show_retry(const std::string& note) override;
    void set_port_box(const std::string&) override {} // no box: the report names each port
    void start_transfer_timer() override;
    void stop_transfer_timer() override { running_ = false; }
    bool transfer_timer_running() const override { return running_; }
    void process_events() override;

private:
    ConsoleReport& report_;
    std::size_t device_;
    bool running_ = false;
    std::chrono::steady_clock::time_point next_tick_;
    std::chrono::steady_clock::time_point transfer_start_;
};
