#pragma once

#include <chrono>
#include <string>

// The time of day at `when` on this computer's clock, as a technician reads it beside the
// device: "12:34:56" (24 hours, the local time zone).
std::string local_clock_text(std::chrono::system_clock::time_point when);
