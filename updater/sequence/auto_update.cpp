/*
 * Runs the automatic update once on the calling thread: Auto_Update opens a DeviceSession on the
 * port, checks the device marker, then runs the firmware and project stages through
 * write_and_verify and resets the device after some outcomes. The session's worker moves the data
 * while transfer_wait processes the view's events every wait_step until the transfer timer stops;
 * T_AutoTimer, ticked by that timer, moves the bar and stops the timer once the worker is idle.
 * Set_Status stores the three codes that succeeded reads and mirrors them to the view and the
 * optional status lines. Stop requests from other threads raise an atomic level that is read at
 * fixed points.
 */
#include "updater/sequence/auto_update.h"

#include "platform/regular_file.h"
#include "project/section_file.h"
#include "updater/sequence/compare_readback.h"
#include "updater/sequence/marker_check.h"
#include "updater/sequence/sequence_view.h"
#include "updater/sequence/status_codes.h"
#include "updater/sequence/status_lines.h"
#include "updater/transfer/memory_map.h"

#include <optional>
#include <thread>
#include <vector>

namespace {

// A regular file, or a link to one, stands at the path. Anything else (a folder, a FIFO, a
// device) is no file to write: opening a FIFO would block the sequence for good.
bool file_exists(const std::string& path) { return check_regular_file(path).regular(); }

// Poll interval for the marker check and the transfer waits: each step processes window events,
// then pauses this long.
constexpr std::chrono::milliseconds wait_step{10};
// Between the stages and their steps.
constexpr std::chrono::milliseconds stage_pause{500};

constexpr std::uint8_t firmware_section = Firmware_Section.number;
constexpr std::uint8_t project_section = Configuration_Section.number;

} // namespace

AutoUpdate::AutoUpdate(const UpdateOptions& options, SequenceView& view, StatusLines* lines)
    : options_(options), view_(view), lines_(lines)
{
}

AutoUpdate::~AutoUpdate() = default;

// at() throws std::out_of_range for a section number beyond the array, so a bad number fails when
// the bytes are given.
void AutoUpdate::give_bytes(std::uint8_t section, std::span<const std::uint8_t> bytes) { given_.at(section) = bytes; }

bool AutoUpdate::input_there(std::uint8_t section, const std::string& file) const
{
    // Given bytes make the path irrelevant; otherwise only a regular file counts, as file_exists
    // decides.
    return given_[section] || file_exists(file);
}

void AutoUpdate::sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

void AutoUpdate::Set_Status(InitCode init, StageCode firmware, StageCode project)
{
    // The codes are stored before they are shown, so succeeded() and the stage lambdas that pass
    // init_, firm_ or proj_ back in always see the latest values.
    init_ = init;
    firm_ = firmware;
    proj_ = project;
    const StatusLook i = init_status(init);
    const StatusLook f = firmware_status(firmware);
    const StatusLook p = project_status(project);
    view_.show_status(i, f, p);
    if (lines_)
        lines_->update(i.text, f.text, p.text);
    view_.process_events(); // the change shows before any pause that follows
}

bool AutoUpdate::succeeded() const
{
    // A stage that was not asked for counts as passed; any other code but ok fails the run,
    // including waiting, writing or reading left behind by a cut transfer.
    const auto passed = [](StageCode code) { return code == StageCode::not_used || code == StageCode::ok; };
    return !stopped_early_ && init_ == InitCode::ok && passed(firm_) && passed(proj_);
}

void AutoUpdate::request_stop(Stop when)
{
    // Raises stop_ and never lowers it: a failed exchange reloads current, and the loop ends once
    // the stored level is at least when. For example, after_block (2) over after_stage (1) stores
    // 2, while after_stage over after_block leaves 2.
    int current = stop_.load();
    while (static_cast<int>(when) > current && !stop_.compare_exchange_weak(current, static_cast<int>(when))) {
    }
}

bool AutoUpdate::stop_here()
{
    // Any nonzero level counts here; only transfer_wait tells after_block apart. Returning true
    // latches stopped_early_, which makes succeeded() false.
    if (stop_.load() == static_cast<int>(Stop::none))
        return false;
    stopped_early_ = true;
    return true;
}

void AutoUpdate::Button2Click()
{
    // The trace pointer may be null. pause is passed to open, so a shortened pause also shortens
    // the wait for the port to open.
    session_ = std::make_unique<DeviceSession>(options_.Com_Port, answer_timeout, trace);
    port_open_ = session_->open(pause, DeviceSession::port_open_time);
}

void AutoUpdate::Button12Click()
{
    const auto step = [this] {
        view_.process_events();
        pause(wait_step);
    };
    // step keeps the window responsive while the check waits for the device.
    const MarkerCheck check = session_->check_marker(step);
    Protection_OK = check.accepted;
    // marker_ stays empty when the device did not answer.
    if (check.answered)
        marker_ = check.marker;
    else
        session_->look_for_late_answer(step); // a late device is told apart from a silent one
    // failure_ is taken from the session only on refusal; a passed check leaves it untouched.
    if (!Protection_OK)
        failure_ = session_->failure();
}

void AutoUpdate::T_AutoTimer()
{
    const DeviceSession::Progress now = session_->progress();
    // The bar stays at 0 while either count is zero; otherwise done over total is scaled and
    // truncated, so 3072 of 8192 bytes gives 37.5, shown as 37.
    int percent = 0;
    if (now.done != 0 && now.total != 0) {
        const double p = static_cast<double>(now.done) / static_cast<double>(now.total) * 100.0;
        percent = p >= 100.0 ? 100 : static_cast<int>(p); // beyond the range shows as a full bar
    }
    view_.set_progress(percent);
    // The note shows only while the worker runs, and retry_note gives an empty line while no block
    // is being tried again.
    show_retry(now.running ? retry_note(now.retry) : std::string());
    view_.process_events();
    // Progress is read again after the events were processed, so the timer stops on the worker's
    // latest state rather than on the snapshot above.
    if (!session_->progress().running) {
        view_.stop_transfer_timer();
        show_retry({});
    }
}

void AutoUpdate::show_retry(const std::string& note)
{
    // An unchanged text skips the view, so repeated timer ticks do not redraw the same note.
    if (note == retry_shown_)
        return;
    retry_shown_ = note;
    view_.show_retry(note);
}

void AutoUpdate::transfer_wait()
{
    // Each step checks for an after_block stop before processing events and pausing; the loop ends
    // once T_AutoTimer has stopped the transfer timer.
    do {
        if (stop_.load() == static_cast<int>(Stop::after_block)) {
            // The worker ends its turn, the block on the line, and takes no more work. What the
            // section holds is left as it stands.
            session_->stop();
            view_.stop_transfer_timer();
            show_retry({});
            transfer_cut_ = true;
            stopped_early_ = true;
            return;
        }
        view_.process_events();
        pause(wait_step);
    } while (view_.transfer_timer_running());
}

void AutoUpdate::reset_device()
{
    ++resets_;
    if (before_reset)
        before_reset();
    session_->reset();
}

void AutoUpdate::Auto_Update()
{
    // A stage that was not asked for starts as not_used, which the view shows and succeeded()
    // counts as passed.
    Set_Status(InitCode::waiting, options_.PFirm ? StageCode::waiting : StageCode::not_used,
               options_.PProj ? StageCode::waiting : StageCode::not_used);

    view_.set_port_box(options_.Com_Port);
    Button2Click();
    // A port that does not open ends the run; firmware and project keep their waiting or not_used
    // codes.
    if (!port_open_) {
        failure_ = session_->failure();
        Set_Status(InitCode::device_not_found, firm_, proj_);
    } else {
        Button12Click();
        if (!Protection_OK) {
            // Blank or protected memory, or no answer: nothing is written.
            Set_Status(InitCode::protection, StageCode::firmware_protection, StageCode::project_protection);
        } else {
            Set_Status(InitCode::ok, firm_, proj_);
            pause(stage_pause);
            // A stop asked for before this point ends the run with nothing written; one asked
            // for later lets the running stage finish, with its own ending, unless it cuts the
            // transfer short.
            if (!stop_here()) {
                if (options_.PFirm)
                    firmware_stage();
                // A cut transfer ends the run right after the firmware stage, with no pause, reset
                // or project stage.
                if (!transfer_cut_) {
                    pause(stage_pause);
                    // A failed firmware stage resets the device and skips the project. After a
                    // firmware stage that ended ok or was not asked for, the project stage runs
                    // unless a stop was asked for; when the project is not asked for, no reset
                    // follows.
                    if (firm_ != StageCode::not_used && firm_ != StageCode::ok) {
                        pause(stage_pause);
                        reset_device();
                    } else if (options_.PProj && !stop_here()) {
                        project_stage();
                        // The device is reset only after a project stage that ended ok or found no
                        // file; any other project outcome leaves it in boot mode.
                        if (!transfer_cut_ && (proj_ == StageCode::ok || proj_ == StageCode::file_not_found)) {
                            pause(stage_pause);
                            reset_device();
                        }
                    }
                }
            }
        }
    }
    // at_end runs on every path, after any reset and before the result line.
    if (at_end)
        at_end();
    if (lines_)
        lines_->result(succeeded());
}

void AutoUpdate::stage_failed(RunFailure::Kind kind, std::uint8_t section)
{
    // Only kind and section change; the other fields of failure_ keep what they held.
    failure_.kind = kind;
    failure_.section = section;
}

void AutoUpdate::firmware_stage()
{
    if (!input_there(firmware_section, options_.Firm_File)) {
        stage_failed(RunFailure::Kind::file_missing, firmware_section);
        Set_Status(init_, StageCode::file_not_found, proj_);
        return;
    }
    write_and_verify(firmware_section, options_.Firm_File, options_.PRFirm, DimF,
                     [this](StageCode code) { Set_Status(init_, code, proj_); });
}

void AutoUpdate::project_stage()
{
    // The bar is cleared first, so the project stage never starts out showing the firmware's last
    // percent.
    view_.set_progress(0);
    view_.start_transfer_timer();
    if (!input_there(project_section, options_.Proj_File)) {
        stage_failed(RunFailure::Kind::file_missing, project_section);
        Set_Status(init_, firm_, StageCode::file_not_found);
        return;
    }
    // Without Par_Gen nothing is written and proj_ keeps its waiting code, so no reset follows and
    // succeeded() is false.
    if (!options_.Par_Gen)
        return;
    write_and_verify(project_section, options_.Proj_File, options_.PRProj, DimP,
                     [this](StageCode code) { Set_Status(init_, firm_, code); });
}

void AutoUpdate::write_and_verify(std::uint8_t section, const std::string& file, bool read_back, std::int32_t& Dim,
                                  const std::function<void(StageCode)>& show)
{
    // The file is read once: what is written is what the read-back is compared with.
    SectionFile read;
    if (!given_[section]) {
        read = read_section_file(file, section);
        if (!read.bytes) { // the worker would not take it: nothing is sent
            stage_failed(RunFailure::Kind::file_refused, section);
            failure_.file_problem = read.problem;
            show(StageCode::error);
            return;
        }
    }
    // bytes views either the caller's span or read's buffer; read lives to the end of this
    // function, so the view stays valid through the comparison.
    const std::span<const std::uint8_t> bytes = given_[section] ? *given_[section] : std::span(*read.bytes);
    // Dim takes the byte count, so start_read asks for exactly as many bytes as a write would have
    // sent.
    if (compare_only) {
        // What the write would have sent.
        Dim = static_cast<std::int32_t>(bytes.size());
    } else {
        // Dim is passed by reference and later handed to start_read, which ties the read-back's
        // length to this write.
        if (!session_->start_write(section, bytes, Dim)) {
            stage_failed(RunFailure::Kind::file_refused, section);
            show(StageCode::error);
            return;
        }
        show(StageCode::writing);
        view_.start_transfer_timer();
        transfer_wait();
        // A cut transfer returns without a new code, so the stage keeps showing writing or
        // reading.
        if (transfer_cut_)
            return;
        if (!session_->transfer_complete()) { // the device stopped answering
            failure_ = session_->failure();
            show(StageCode::error);
            return;
        }
        pause(stage_pause);
        if (!read_back) {
            show(StageCode::ok);
            return;
        }
    }

    view_.set_progress(0);
    if (!session_->start_read(section, Dim)) {
        stage_failed(RunFailure::Kind::file_refused, section);
        show(StageCode::error);
        return;
    }
    show(StageCode::reading);
    view_.start_transfer_timer();
    transfer_wait();
    if (transfer_cut_)
        return;
    if (!session_->transfer_complete()) { // a short read-back is not compared
        failure_ = session_->failure();
        show(StageCode::error);
        return;
    }
    const std::vector<std::uint8_t>& back = session_->read_back();
    const ReadbackComparison compared = compare_readback(bytes, back);
    if (!compared.equal) {
        stage_failed(RunFailure::Kind::mismatch, section);
        failure_.offset = compared.offset;
        // The section's first address plus the offset: a section starting at 0x4000 with its first
        // difference at offset 0x80 gives 0x4080.
        failure_.address = program_sections[section].first + static_cast<std::uint32_t>(compared.offset);
        failure_.device_byte = compared.device_byte;
        failure_.file_byte = compared.file_byte;
        failure_.differing = compared.differing;
        failure_.length = compared.length;
        // The device's bytes are kept only up to the section's size, so a longer read-back is
        // trimmed.
        const std::size_t kept = std::min<std::size_t>(back.size(), section_size(program_sections[section]));
        differing_readback_.assign(back.begin(), back.begin() + static_cast<std::ptrdiff_t>(kept));
    }
    // error_after_read marks a difference found by the comparison, set apart from transfer
    // failures, which show error.
    show(compared.equal ? StageCode::ok : StageCode::error_after_read);
}
