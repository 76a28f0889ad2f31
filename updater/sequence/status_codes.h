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

StatusLook init_status(int code);
StatusLook firmware_status(int code);
StatusLook project_status(int code);
