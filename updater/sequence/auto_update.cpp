#include "updater/sequence/auto_update.h"

#include "platform/regular_file.h"
#include "updater/sequence/compare_files.h"
#include "updater/sequence/readback_names.h"
#include "updater/sequence/sequence_view.h"
#include "updater/sequence/status_codes.h"
#include "updater/sequence/status_lines.h"
#include "updater/transfer/memory_map.h"
#include "updater/transfer/tarm_ser.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

namespace {

// A regular file, or a link to one, stands at the path. Anything else (a folder, a FIFO, a
// device) is no file to write: opening a FIFO would block the sequence for good.
bool file_exists(const std::string& path) { return check_regular_file(path).regular(); }

// The size of a regular file, or nothing when there is none to read.
std::optional<std::uintmax_t> readable_size(const std::string& path)
{
    if (!file_exists(path))
        return std::nullopt;
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return std::nullopt;
    return size;
}

// The marker reader gives up after 50 polls of 10 ms; this leaves it room to do so.
constexpr std::chrono::milliseconds marker_wait{1000};
constexpr std::chrono::milliseconds wait_step{10};
// The worker opens its port within this pause after it starts.
constexpr std::chrono::milliseconds connect_pause{1200};
// Between the stages and their steps.
constexpr std::chrono::milliseconds stage_pause{500};

constexpr std::uint8_t firmware_section = 0;
constexpr std::uint8_t project_section = 1;

} // namespace

AutoUpdate::AutoUpdate(const UpdateOptions& options, SequenceView& view, StatusLines* lines)
    : options_(options), view_(view), lines_(lines)
{
}

AutoUpdate::~AutoUpdate() = default;

void AutoUpdate::sleep(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

void AutoUpdate::Set_Status(InitCode init, StageCode firmware, StageCode project)
{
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
    const auto passed = [](StageCode code) { return code == StageCode::not_used || code == StageCode::ok; };
    return !stopped_early_ && init_ == InitCode::ok && passed(firm_) && passed(proj_);
}

void AutoUpdate::request_stop(Stop when)
{
    int current = stop_.load();
    while (static_cast<int>(when) > current && !stop_.compare_exchange_weak(current, static_cast<int>(when))) {
    }
}

bool AutoUpdate::stop_here()
{
    if (stop_.load() == static_cast<int>(Stop::none))
        return false;
    stopped_early_ = true;
    return true;
}

void AutoUpdate::Button2Click()
{
    arm_SER_ = std::make_unique<Tarm_SER>();
    arm_SER_->Com_Port = view_.port_box();
    arm_SER_->start();
    pause(connect_pause);
}

void AutoUpdate::Button12Click()
{
    arm_SER_->read_protection();
    // On a real line the answer alone takes 22 ms, and the device and a USB adapter add their
    // own time: wait for the read to end, as long as the reader may take to give up and a margin.
    for (std::chrono::milliseconds waited{0};
         arm_SER_->stato.load(std::memory_order_acquire) != Tarm_SER::idle && waited < marker_wait;
         waited += wait_step) {
        view_.process_events();
        pause(wait_step);
    }
    // The read must have ended without a failed command, on a marker that is neither blank
    // (all ones) nor cleared memory. A read still running keeps -1 there and fails too.
    const bool idle = arm_SER_->stato.load(std::memory_order_acquire) == Tarm_SER::idle;
    const std::int32_t marker = arm_SER_->Protection.load();
    Protection_OK = idle && arm_SER_->ErrorLastCommand() == 0 && marker != 0 && marker != -1;
}

void AutoUpdate::T_AutoTimer()
{
    const std::uint32_t done = arm_SER_->indice_memoria.load() - arm_SER_->indice_memoria_start.load();
    const std::uint32_t total = arm_SER_->indice_memoria_end.load() - arm_SER_->indice_memoria_start.load();
    int percent = 0;
    if (done != 0 && total != 0) {
        const double p = static_cast<double>(done) / static_cast<double>(total) * 100.0;
        percent = p >= 100.0 ? 100 : static_cast<int>(p); // beyond the range shows as a full bar
    }
    view_.set_progress(percent);
    view_.process_events();
    if (arm_SER_->stato.load(std::memory_order_acquire) == Tarm_SER::idle)
        view_.stop_transfer_timer();
}

void AutoUpdate::transfer_wait()
{
    do {
        if (stop_.load() == static_cast<int>(Stop::after_block)) {
            // The worker ends its turn, the block on the line, and closes the file; it takes no
            // more work. What the section holds is left as it stands.
            arm_SER_->stop();
            view_.stop_transfer_timer();
            transfer_cut_ = true;
            stopped_early_ = true;
            return;
        }
        view_.process_events();
        pause(wait_step);
    } while (view_.transfer_timer_running());
}

bool AutoUpdate::transfer_complete() const
{
    return arm_SER_->indice_memoria.load() >= arm_SER_->indice_memoria_end.load();
}

void AutoUpdate::reset_device()
{
    ++resets_;
    arm_SER_->reset_scheda();
}

void AutoUpdate::Auto_Update()
{
    Set_Status(InitCode::waiting, options_.PFirm ? StageCode::waiting : StageCode::not_used,
               options_.PProj ? StageCode::waiting : StageCode::not_used);

    view_.set_port_box(options_.Com_Port);
    Button2Click();
    if (arm_SER_->res_connessione() != 1) {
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
                if (!transfer_cut_) {
                    pause(stage_pause);
                    if (firm_ != StageCode::not_used && firm_ != StageCode::ok) {
                        pause(stage_pause);
                        reset_device();
                    } else if (options_.PProj && !stop_here()) {
                        project_stage();
                        if (!transfer_cut_ && (proj_ == StageCode::ok || proj_ == StageCode::file_not_found)) {
                            pause(stage_pause);
                            reset_device();
                        }
                    }
                }
            }
        }
    }
    if (lines_)
        lines_->result(succeeded());
}

void AutoUpdate::firmware_stage()
{
    if (!file_exists(options_.Firm_File)) {
        Set_Status(init_, StageCode::file_not_found, proj_);
        return;
    }
    write_and_verify(
        firmware_section, options_.Firm_File, options_.PRFirm, DimF,
        [this] { return firmware_readback_name(options_.Firm_File, time_stamp(now())); },
        [this](StageCode code) { Set_Status(init_, code, proj_); });
}

void AutoUpdate::project_stage()
{
    view_.set_progress(0);
    view_.start_transfer_timer();
    if (!file_exists(options_.Proj_File)) {
        Set_Status(init_, firm_, StageCode::file_not_found);
        return;
    }
    if (!options_.Par_Gen)
        return;
    write_and_verify(
        project_section, options_.Proj_File, options_.PRProj, DimP,
        [this] { return project_readback_name(options_.Proj_File, time_stamp(now())); },
        [this](StageCode code) { Set_Status(init_, firm_, code); });
}

void AutoUpdate::write_and_verify(std::uint8_t section, const std::string& file, bool read_back, std::int32_t& Dim,
                                  const std::function<std::string()>& read_back_name,
                                  const std::function<void(StageCode)>& show)
{
    if (compare_only) {
        // What the write would have sent: the file's size, if the worker would take the file.
        const auto size = readable_size(file);
        if (!size || *size == 0 || *size > section_size(program_sections[section])) {
            show(StageCode::error);
            return;
        }
        Dim = static_cast<std::int32_t>(*size);
    } else {
        arm_SER_->filename = file;
        if (arm_SER_->write_mem_prg(section, Dim) != 1) {
            show(StageCode::error);
            return;
        }
        show(StageCode::writing);
        view_.start_transfer_timer();
        transfer_wait();
        if (transfer_cut_)
            return;
        if (!transfer_complete()) { // the device stopped answering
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
    const std::string back = read_back_name();
    arm_SER_->filename = back;
    if (arm_SER_->read_mem_prg(section, Dim) != 1) {
        show(StageCode::error);
        return;
    }
    show(StageCode::reading);
    view_.start_transfer_timer();
    transfer_wait();
    if (transfer_cut_) {
        std::remove(back.c_str());
        return;
    }
    if (!transfer_complete()) {
        std::remove(back.c_str()); // a short read-back is not compared
        show(StageCode::error);
        return;
    }
    show(Compare_Files(file, back) ? StageCode::ok : StageCode::error_after_read);
}
