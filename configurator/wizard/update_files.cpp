#include "configurator/wizard/update_files.h"

#include "configurator/image/bank_image_builder.h"
#include "platform/regular_file.h"
#include "project/project_layout.h"

namespace {

// Why the file cannot be given to the updater, or "" when it can. Opening it, as the updater
// will, is what tells whether this user may read it; the open never waits on a special file.
std::string unusable(const std::string& path)
{
    try {
        RegularFileReader file(path);
        return {};
    } catch (const FileReadError& e) {
        return e.why();
    }
}

std::string problem(const std::string& what, const std::string& path, const std::string& remedy)
{
    const FileCheck check = check_regular_file(path);
    if (check.missing())
        return "Error! " + what + " " + path + " is not there. " + remedy;
    if (const std::string why = unusable(path); !why.empty())
        return "Error! " + what + " " + path + " cannot be read (" + why + "). " + remedy;
    return {};
}

} // namespace

std::string update_file_problem(const UpdateChoices& choices, const std::string& Master_Dir,
                                const std::string& Proj_Dir)
{
    if (choices.CB_Firm) {
        const std::string text
            = problem("The firmware file", firmware_file_path(Master_Dir),
                      "Put the maker's sim73914.sim there, or untick Firmware to write the project only.");
        if (!text.empty())
            return text;
    }
    if (choices.CB_Proj) {
        return problem("The project image", image_path(Proj_Dir),
                       "Close this window and press Update Device to make it again, or untick Project.");
    }
    return {};
}
