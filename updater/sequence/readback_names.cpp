/*
 * Builds the read-back file names from a millisecond time stamp: the firmware's beside the
 * firmware file, the project image's appended to the image's own path.
 */
#include "updater/sequence/readback_names.h"

#include <ctime>

std::string time_stamp(std::chrono::system_clock::time_point when)
{
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count() % 1000;
    // No field is padded, so 2 March 2024 at 09:07:03.005 gives 2024329735.
    return std::to_string(local.tm_year + 1900) + std::to_string(local.tm_mon + 1) + std::to_string(local.tm_mday)
        + std::to_string(local.tm_hour) + std::to_string(local.tm_min) + std::to_string(local.tm_sec)
        + std::to_string(ms);
}

std::string firmware_readback_name(const std::string& Firm_File, const std::string& stamp)
{
    const auto slash = Firm_File.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : Firm_File.substr(0, slash + 1);
    return folder + "USB" + stamp + ".b79";
}

std::string project_readback_name(const std::string& Proj_File, const std::string& stamp)
{
    // The image path is extended as it stands, so bank.bin gives bank.binParGen_<stamp>.b79.
    return Proj_File + "ParGen_" + stamp + ".b79";
}
