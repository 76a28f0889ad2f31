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

// The updater program beside the tool.
std::string updater_program(const std::string& App_Dir);
