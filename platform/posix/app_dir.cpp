/*
 * Finds the running program's folder from /proc/self/exe, or the current folder when that link
 * cannot be read.
 */
#include "platform/app_dir.h"

#include <filesystem>
#include <system_error>

std::string executable_dir()
{
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path().string();
    return directory_part(exe.string());
}
