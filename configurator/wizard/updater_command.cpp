#include "configurator/wizard/updater_command.h"

namespace {

// A path in double quotes: the updater takes it whole, blanks and all.
void append_quoted(std::string& line, const std::string& path)
{
    line += '"';
    line += path;
    line += '"';
}

} // namespace

std::string updater_parameters(const std::string& port_device, const UpdateChoices& choices,
                               const std::string& Master_Dir, const std::string& Proj_Dir)
{
    std::string p = port_device + " ";
    p += choices.CB_Firm ? "FW " : "NO ";
    p += choices.CB_RFirm ? "FR " : "NO ";
    p += choices.CB_Proj ? "PW " : "NO ";
    p += choices.CB_RProj ? "PR " : "NO ";
    append_quoted(p, firmware_file_path(Master_Dir));
    p += ' ';
    append_quoted(p, Proj_Dir + "/bin/");
    return p;
}

std::string firmware_file_path(const std::string& Master_Dir) { return Master_Dir + "/sim73914.sim"; }

std::string updater_program(const std::string& App_Dir) { return App_Dir + "/Ser_73914_Update"; }

std::string path_the_updater_cannot_take(const std::string& Master_Dir, const std::string& Proj_Dir)
{
    for (const std::string* path : {&Master_Dir, &Proj_Dir}) {
        if (path->find('"') != std::string::npos)
            return *path;
    }
    return {};
}
