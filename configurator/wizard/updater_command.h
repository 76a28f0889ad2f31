#pragma once

#include <string>

// What the user ticked in the wizard's options view.
struct UpdateChoices {
    bool CB_Firm = true;
    bool CB_RFirm = true;
    bool CB_Proj = true;
    bool CB_RProj = true;
};

// The updater's parameter text: the port's device, then FW/FR/PW/PR or NO for each box, each
// with its blank, then the firmware file and the project's bin folder (ending in its
// separator), each in double quotes so that blanks in them stay inside one argument.
std::string updater_parameters(const std::string& port_device, const UpdateChoices& choices,
                               const std::string& Master_Dir, const std::string& Proj_Dir);

// The maker's firmware file in the program's MASTER folder.
std::string firmware_file_path(const std::string& Master_Dir);

// The updater program beside the tool.
std::string updater_program(const std::string& App_Dir);

// The first of the two quoted paths that the updater cannot be given, or "" when both can: a
// double quote in a path would end its quoted stretch early, so the updater would get another
// path (another project's image, with "OK").
std::string path_the_updater_cannot_take(const std::string& Master_Dir, const std::string& Proj_Dir);
