#pragma once

#include "updater/sequence/status_codes.h"

#include <string>

// What the update sequence needs of its window: the three status labels, the progress bar and
// the line under it, the hidden port box, the transfer timer and a way to handle the window's pending events.
// The port box shows the port; the device session takes the port from the options.
class SequenceView {
public:
    virtual ~SequenceView() = default;

    virtual void show_status(const StatusLook& init, const StatusLook& firmware, const StatusLook& project) = 0;
    virtual void set_progress(int percent) = 0;
    // The line under the bar while a block is tried again ("No answer from the device: block at
    // 0x004080, try 3 of 5, since 12:34:56"); "" takes it away.
    virtual void show_retry(const std::string& note) = 0;

    virtual void set_port_box(const std::string& text) = 0;

    // The 100 ms transfer timer; each tick calls AutoUpdate::T_AutoTimer.
    virtual void start_transfer_timer() = 0;
    virtual void stop_transfer_timer() = 0;
    virtual bool transfer_timer_running() const = 0;

    // Handles the window's pending events, the transfer timer's ticks among them.
    virtual void process_events() = 0;
};
