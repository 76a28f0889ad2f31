#pragma once

#include <iosfwd>
#include <span>
#include <string_view>

// Exit statuses of brevolt-image.
inline constexpr int Exit_Ok = 0;
inline constexpr int Exit_Error = 1; // a file could not be read, built, written, or is damaged
inline constexpr int Exit_Usage = 2; // wrong arguments

// The whole program: args are the arguments after the program's name.
int run_brevolt_image(std::span<const std::string_view> args, std::ostream& out, std::ostream& err);
