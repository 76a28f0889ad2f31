#include "auto_update.h"

#include "compare_files.h"
#include "readback_names.h"
#include "regular_file.h"
#include "sequence_view.h"
#include "status_codes.h"
#include "status_lines.h"
#include "tarm_ser.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <thread>

namespace {

// A regular file, or a link to one, stands at the path. Anything else (a folder, a FIFO, a
// device) is no file to write: opening a FIFO would block the sequence for good.
bool file_exists(const std::string& path) { return check_regular_file(path).regular(); }

// Codes of the stages.
constexpr int init_waiting = 0, init_ok = 1, init_no_device = 2, init_protection = 3;
constexpr int stage_not_used = 0, stage_waiting = 1, stage_ok = 2, stage_writing = 3, stage_reading = 4,
              stage_error = 5, stage_differs = 6, stage_no_file = 7;
constexpr int firmware_protection = 8, project_protection = 9;

constexpr std::uint8_t firmware_section = 0;
constexpr std::uint8_t project_section = 1;

} // namespace

AutoUpdate::AutoUpdate(const UpdateOptions& options, SequenceView& view, StatusLines* lines)
    : options_(options), view_(view), lines_(lines)
{
}

AutoUpdate::~AutoUpdate() = default;

void AutoUpdate::pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

void AutoUpdate::Set_Status(int init, int firmware, int project)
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
    return init_ == init_ok && (firm_ == stage_not_used || firm_ == stage_ok)
           && (proj_ == stage_not_used || proj_ == stage_ok);
}

void AutoUpdate::Button2Click()
{
    arm_SER_ = std::make_unique<Tarm_SER>();
    arm_SER_->Com_Port = view_.port_box();
    arm_SER_->start();
    pause(1200);
}

void AutoUpdate::Button12Click()
{
    arm_SER_->read_protection();
    pause(50);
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
        view_.process_events();
        pause(10);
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
    Set_Status(init_waiting, options_.PFirm ? stage_waiting : stage_not_used,
               options_.PProj ? stage_waiting : stage_not_used);

    view_.set_port_box(options_.Com_Port);
    Button2Click();
    if (arm_SER_->res_connessione() != 1) {
        Set_Status(init_no_device, firm_, proj_);
    } else {
        Button12Click();
        if (!Protection_OK) {
            // Blank or protected memory, or no answer: nothing is written.
            Set_Status(init_protection, firmware_protection, project_protection);
        } else {
            Set_Status(init_ok, firm_, proj_);
            pause(500);
            if (options_.PFirm)
                firmware_stage();
            pause(500);
            if (firm_ != stage_not_used && firm_ != stage_ok) {
                pause(500);
                reset_device();
            } else {
                if (options_.PProj)
                    project_stage();
                if (proj_ == stage_ok || proj_ == stage_no_file) {
                    pause(500);
                    reset_device();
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
        Set_Status(init_, stage_no_file, proj_);
        return;
    }
    write_and_verify(firmware_section, options_.Firm_File, options_.PRFirm, DimF,
                     [this] { return firmware_readback_name(options_.Firm_File, time_stamp(now())); },
                     [this](int code) { Set_Status(init_, code, proj_); });
}

void AutoUpdate::project_stage()
{
    view_.set_progress(0);
    view_.start_transfer_timer();
    if (!file_exists(options_.Proj_File)) {
        Set_Status(init_, firm_, stage_no_file);
        return;
    }
    if (!options_.Par_Gen)
        return;
    write_and_verify(project_section, options_.Proj_File, options_.PRProj, DimP,
                     [this] { return project_readback_name(options_.Proj_File, time_stamp(now())); },
                     [this](int code) { Set_Status(init_, firm_, code); });
}

void AutoUpdate::write_and_verify(std::uint8_t section, const std::string& file, bool read_back, std::int32_t& Dim,
                                  const std::function<std::string()>& read_back_name,
                                  const std::function<void(int)>& show)
{
    arm_SER_->filename = file;
    if (arm_SER_->write_mem_prg(section, Dim) != 1) {
        show(stage_error);
        return;
    }
    show(stage_writing);
    view_.start_transfer_timer();
    transfer_wait();
    if (!transfer_complete()) { // the device stopped answering
        show(stage_error);
        return;
    }
    pause(500);
    if (!read_back) {
        show(stage_ok);
        return;
    }

    view_.set_progress(0);
    const std::string back = read_back_name();
    arm_SER_->filename = back;
    if (arm_SER_->read_mem_prg(section, Dim) != 1) {
        show(stage_error);
        return;
    }
    show(stage_reading);
    view_.start_transfer_timer();
    transfer_wait();
    if (!transfer_complete()) {
        std::remove(back.c_str()); // a short read-back is not compared
        show(stage_error);
        return;
    }
    show(Compare_Files(file, back) ? stage_ok : stage_differs);
}
