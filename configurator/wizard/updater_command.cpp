/*
 * Builds what the wizard needs to start the updater: the program's path, the firmware file's path
 * and the parameter text made from the ticked boxes and the two folders. It also checks for a path
 * that would break that text's quoting.
 */
#include "configurator/wizard/updater_command.h"

#include "platform/app_dir.h"
#include "project/project_layout.h"
#include "project/updater_command_line.h"

std::string updater_parameters(const std::string& port_device, const UpdateChoices& choices,
                               const std::string& Master_Dir, const std::string& Proj_Dir)
{
    UpdaterArguments a;
    a.port = port_device;
    a.write_firmware = choices.CB_Firm;
    a.read_firmware = choices.CB_RFirm;
    a.write_project = choices.CB_Proj;
    a.read_project = choices.CB_RProj;
    a.firmware_file = firmware_file_path(Master_Dir);
    a.image_folder = image_folder(Proj_Dir);
    return updater_command_text(a);
}

std::string firmware_file_path(const std::string& Master_Dir) { return join_path(Master_Dir, "sim73914.sim"); }

std::string updater_program(const std::string& App_Dir)
{
    return join_path(App_Dir, executable_file_name("Ser_73914_Update"));
}

std::string path_the_updater_cannot_take(const std::string& Master_Dir, const std::string& Proj_Dir)
{
    // Master_Dir is checked first, so when both paths hold a quote, the firmware folder is the one
    // returned.
    for (const std::string* path : {&Master_Dir, &Proj_Dir}) {
        if (path->find('"') != std::string::npos)
            return *path;
    }
    return {};
}
