#pragma once

// Paths are held as UTF-8 text above the platform. std::filesystem takes a narrow string in the
// system's own code page on Windows, so every path crosses to std::filesystem through these two.

#include <filesystem>
#include <string>
#include <string_view>

std::filesystem::path utf8_path(std::string_view utf8);
std::string path_utf8(const std::filesystem::path& path);
