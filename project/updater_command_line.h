#pragma once

#include <string>
#include <vector>

// The updater's command line, the contract between the tool's wizard, which writes it, and
// Ser_73914_Update, which reads it: seven arguments, split as split_command_line does.
struct UpdaterArguments {
    std::string port; // 1: the serial device, used as given
    bool write_firmware = false; // 2: FW, else NO
    bool read_firmware = false; // 3: FR
    bool write_project = false; // 4: PW
    bool read_project = false; // 5: PR
    std::string firmware_file; // 6
    std::string image_folder; // 7: the project's image folder, ending in its separator
    int count = 0; // how many arguments were read (0 when written here)
    bool operator==(const UpdaterArguments&) const = default;
};

// The parameter text: the port, then FW/FR/PW/PR or NO, each with its blank, then the firmware
// file and the image folder, each in double quotes so that blanks in them stay inside one
// argument. A path holding a double quote cannot be carried (see path_the_updater_cannot_take).
std::string updater_command_text(const UpdaterArguments& arguments);

// The arguments read back (the program's own path not among them; empty arguments do not
// count; arguments after the seventh are ignored). Keywords are read by is_keyword; the paths
// are taken as they stand.
UpdaterArguments read_updater_arguments(const std::vector<std::string>& args);

// Whether the argument is the two-letter keyword, with the letters a-z taken as upper case.
bool is_keyword(const std::string& argument, const char* keyword);
