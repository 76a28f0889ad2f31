#pragma once

#include <cstdint>
#include <string>

// What a status label shows for a stage code: its text and its colour as 0xRRGGBB.
struct StatusLook {
    std::string text;
    std::uint32_t rgb;
    bool operator==(const StatusLook&) const = default;
};

namespace status_colour {
inline constexpr std::uint32_t black = 0x000000;
inline constexpr std::uint32_t lime = 0x00FF00;
inline constexpr std::uint32_t red = 0xFF0000;
inline constexpr std::uint32_t grey = 0x808080;
inline constexpr std::uint32_t green = 0x008000;
inline constexpr std::uint32_t blue = 0x0000FF;
} // namespace status_colour

// The codes of the init label, `LInit`.
enum class InitCode : int {
    waiting = 0,
    ok = 1,
    device_not_found = 2,
    protection = 3,
};

// The codes of the firmware and project labels, `LFirm` and `LProj`. The two share 0 to 7 (7
// naming the stage's own file); each shows "PROTECTION" for its own code, 8 and 9.
enum class StageCode : int {
    not_used = 0,
    waiting = 1,
    ok = 2,
    writing = 3,
    reading = 4,
    error = 5,
    error_after_read = 6,
    file_not_found = 7,
    firmware_protection = 8,
    project_protection = 9,
};

// A stage that was asked for but never ran because the run failed before it: grey "Not done".
StatusLook not_done_status();

// A code outside a label's table shows a grey "Error".
StatusLook init_status(InitCode code);
StatusLook firmware_status(StageCode code);
StatusLook project_status(StageCode code);
