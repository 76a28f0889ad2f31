#pragma once

#include <optional>
#include <string>

// What the settings file carries from one run to the next.
struct Settings {
    std::string Proj_Name;
    std::string Last_IP = "0.0.0.0";
};

// Reads the settings file. Each value is read on its own and takes its default when it
// cannot be read; a missing or broken file gives both defaults, and so does anything at the
// path that is not a readable regular file, which is never opened, so nothing waits on it.
Settings read_settings(const std::string& path);

// Why the settings file cannot be read, naming it, when something stands at its place that is
// not a readable file (a FIFO, a folder, a link that leads nowhere, no permission, a file
// another program holds open): unlike a file that is not there, that is worth telling the user.
// Nothing for a missing file or a regular file that opens for reading.
std::optional<std::string> settings_file_problem(const std::string& path);

// Writes the settings file, replacing it whole. Raises std::system_error when it cannot.
void write_settings(const std::string& path, const Settings& settings);
