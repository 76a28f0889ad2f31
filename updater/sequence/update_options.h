#pragma once

#include <string>
#include <vector>

// What the updater's command line asks for, read as the window is created.
struct UpdateOptions {
    enum class Mode {
        Manual, // no arguments: the empty service panel
        Automatic, // a write was asked: the update sequence runs
        Refused, // arguments, but no write: an error, then the program ends
    };

    int PCount = 0;
    bool PFirm = false;
    bool PRFirm = false;
    bool PProj = false;
    bool PRProj = false;
    bool Par_Gen = false;
    bool List_PGN = false;
    std::string Firm_File;
    std::string Proj_File;
    std::string Com_Port;
    Mode mode = Mode::Manual;
};

inline constexpr const char* no_update_message = "Error!!! No update must do into device.";

// Reads the arguments (the program's own path not included; empty arguments do not count), as
// read_updater_arguments does, and applies what the window makes of them.
UpdateOptions read_update_options(const std::vector<std::string>& args);

// "--help" or "--version" given as the only argument (no port can have such a name): the
// program prints and ends instead of opening its window.
enum class InfoRequest { none, help, version };
InfoRequest info_request(const std::vector<std::string>& args);

// The text "--help" prints.
const char* updater_usage();
