#pragma once

#include <chrono>
#include <string>

// The local date and time as year, month, day, hour, minute, second and millisecond, each in
// decimal without leading zeros, joined without separators.
std::string time_stamp(std::chrono::system_clock::time_point when);

// The firmware's read-back file: beside the firmware file, "USB" + stamp + ".b79".
std::string firmware_readback_name(const std::string& Firm_File, const std::string& stamp);

// The project image's read-back file: the image's own path + "ParGen_" + stamp + ".b79".
std::string project_readback_name(const std::string& Proj_File, const std::string& stamp);
