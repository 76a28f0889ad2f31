#include "configurator/wizard/update_files.h"

#include "platform/regular_file.h"
#include "project/project_layout.h"
#include "project/section_file.h"

namespace {

// Why the updater would not take the file for its section, or "" when it would. Reading it, as
// the updater will, is what tells whether this user may read it and what size it has; the open
// never waits on a special file.
std::string problem(const std::string& what, const std::string& path, int section, const std::string& remedy)
{
    if (check_regular_file(path).missing())
        return "Error! " + what + " " + path + " is not there. " + remedy;
    if (const SectionFile file = read_section_file(path, section); !file.bytes)
        return "Error! " + what + " " + path + " " + file.problem + ". " + remedy;
    return {};
}

} // namespace

std::string update_file_problem(const UpdateChoices& choices, const std::string& Master_Dir,
                                const std::string& Proj_Dir)
{
    if (choices.CB_Firm) {
        const std::string text
            = problem("The firmware file", firmware_file_path(Master_Dir), Firmware_Section.number,
                      "Put the maker's sim73914.sim there, or untick Firmware to write the project only.");
        if (!text.empty())
            return text;
    }
    if (choices.CB_Proj) {
        return problem("The project image", image_path(Proj_Dir), Configuration_Section.number,
                       "Close this window and press Update Device to make it again, or untick Project.");
    }
    return {};
}
