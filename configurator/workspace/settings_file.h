#pragma once

#include <string>

// What the settings file carries from one run to the next.
struct Settings {
    std::string Proj_Name;
    std::string Last_IP = "0.0.0.0";
};

// Reads the settings file. Each value is read on its own and takes its default when it
// cannot be read; a missing or broken file gives both defaults.
Settings read_settings(const std::string& path);

// Writes the settings file, replacing it whole. Raises std::system_error when it cannot.
void write_settings(const std::string& path, const Settings& settings);
