#pragma once

#include "project/project_layout.h"
#include "updater/sequence/device_session.h"
#include "updater/sequence/run_failure.h"
#include "updater/sequence/status_codes.h"
#include "updater/sequence/update_options.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class LinkTrace;
class SequenceView;
class StatusLines;

// The automatic update: start the worker on the port, check the device marker, then the
// firmware stage (write, read back, compare) and the project stage. Runs once, on the window's
// thread; the worker does the transfers while this waits with the window responsive.
class AutoUpdate {
public:
    AutoUpdate(const UpdateOptions& options, SequenceView& view, StatusLines* lines = nullptr);
    ~AutoUpdate();

    void Auto_Update();

    // The transfer timer's tick: progress, and the end of the transfer once the worker is idle.
    void T_AutoTimer();

    // Result of the last device marker check.
    bool Protection_OK = false;

    // The device on the port, null until the connect step opens it; it then lives as long as
    // this.
    DeviceSession* session() const { return session_.get(); }

    // The stage codes as they stand (init, firmware, project).
    InitCode init_code() const { return init_; }
    StageCode firmware_code() const { return firm_; }
    StageCode project_code() const { return proj_; }
    // Whether every stage asked ended well; meaningful once Auto_Update has returned.
    bool succeeded() const;
    // How often the device was told to reset.
    int resets() const { return resets_; }

    // Read back and compare each asked file with what the device holds, writing nothing: the
    // stages run as for a write whose write step is already done.
    bool compare_only = false;

    // The bytes the section is written from and compared with, read and checked by the caller
    // before the run (brevolt-update, alike for every device); a section given none is read from
    // its file as its stage begins (the window's, named on its command line). The bytes are not
    // copied: they must outlive the run. Set before Auto_Update.
    void give_bytes(std::uint8_t section, std::span<const std::uint8_t> bytes);

    // Called once the stages are over, while the device is still in boot mode, just before the
    // reset that ends the update: a front end may read on there (the window sets none).
    std::function<void()> before_reset;
    // Called once the run is over, before the result line: a front end may show more of the
    // outcome there, and read from the device in the state the run left it.
    std::function<void()> at_end;

    // Asks a running sequence, from any thread, to end early: after the stage that runs (no
    // later stage starts), or once the worker has finished the block it moves (the worker is
    // stopped and the stage keeps the text it shows). A later request can only make it sooner.
    enum class Stop : int { none = 0, after_stage = 1, after_block = 2 };
    void request_stop(Stop when);
    // Whether a stop request left a step of the run undone; the run then has not succeeded.
    bool stopped_early() const { return stopped_early_; }
    // Whether a transfer was cut off after a block: its section holds part of its file.
    bool transfer_cut() const { return transfer_cut_; }
    // What made the run fail, once Auto_Update has returned.
    const RunFailure& failure() const { return failure_; }
    // What the device gave back when its read-back differed from the file (whole blocks from
    // the section's start, no more than the section), once Auto_Update has returned; empty
    // when no comparison found a difference.
    const std::vector<std::uint8_t>& differing_readback() const { return differing_readback_; }
    // The marker word the check read, once it ran.
    std::optional<std::uint32_t> marker() const { return marker_; }

    // How long a silent device is waited for, per try, before a block counts as failed; zero
    // keeps the link's own bound. Set before Auto_Update.
    std::chrono::milliseconds answer_timeout{0};
    // Where the line's frames and answers are recorded, when they are; it outlives the run.
    // Set before Auto_Update.
    LinkTrace* trace = nullptr;

    // The sequence's pauses and wait steps, during which the thread that runs the sequence (the
    // window's, or a brevolt-update device's) sleeps. Tests may
    // shorten them; the worker and the device keep real time.
    using Pause = std::function<void(std::chrono::milliseconds)>;
    Pause pause = sleep;
    static void sleep(std::chrono::milliseconds duration);

private:
    void Set_Status(InitCode init, StageCode firmware, StageCode project);
    // The connect operation: the session on the port, opened (port_open_ says whether).
    void Button2Click();
    void Button12Click();
    void transfer_wait();
    // Shows the line under the bar when it changes.
    void show_retry(const std::string& note);
    void reset_device();
    void firmware_stage();
    void project_stage();
    // Whether a stop was asked for; marks the run as ended early when it was.
    bool stop_here();
    // Records a failure of the stage that works on the section.
    void stage_failed(RunFailure::Kind kind, std::uint8_t section);
    // Writes the file into the section and, when asked, reads it back and compares; each
    // change of the stage's code goes to show.
    void write_and_verify(std::uint8_t section, const std::string& file, bool read_back, std::int32_t& Dim,
                          const std::function<void(StageCode)>& show);
    // Whether the stage's input is there: bytes given, or a file at its path.
    bool input_there(std::uint8_t section, const std::string& file) const;

    UpdateOptions options_;
    SequenceView& view_;
    StatusLines* lines_;
    std::unique_ptr<DeviceSession> session_;
    bool port_open_ = false;
    InitCode init_ = InitCode::waiting;
    StageCode firm_ = StageCode::not_used;
    StageCode proj_ = StageCode::not_used;
    std::int32_t DimF = 0;
    std::int32_t DimP = 0;
    int resets_ = 0;
    std::atomic<int> stop_{0};
    bool stopped_early_ = false;
    bool transfer_cut_ = false;
    RunFailure failure_;
    std::vector<std::uint8_t> differing_readback_;
    std::optional<std::uint32_t> marker_;
    std::string retry_shown_; // the line under the bar, as last shown
    std::array<std::optional<std::span<const std::uint8_t>>, std::size(program_sections)> given_;
};
