/*
 * Chooses the program folder and the updater's folder from the command line. A --program-folder
 * value comes first. Next comes the executable's own folder, unless the user's own folder was
 * asked for. That folder is made when missing; when it cannot be made, only a problem text comes
 * back, with both folders empty.
 */
#include "configurator/workspace/program_folder.h"

#include "platform/app_dir.h"
#include "platform/user_program_folder.h"
#include "platform/utf8_path.h"

#include <filesystem>
#include <system_error>

ProgramFolder choose_program_folder(const ToolArguments& arguments)
{
    if (!arguments.program_folder.empty())
        return {arguments.program_folder, arguments.program_folder, {}};
    if (!arguments.user_program_folder)
        return {executable_dir(), executable_dir(), {}};
    const UserProgramFolder user = user_program_folder();
    if (!user.problem.empty())
        return {{}, {}, "Error! " + user.problem + "."};
    const std::string folder = without_trailing_separators(user.folder);
    std::error_code ec;
    std::filesystem::create_directories(utf8_path(folder), ec);
    // is_directory catches an entry that exists but is not a folder. When neither call set ec, the
    // reason names a file standing in the way.
    if (ec || !std::filesystem::is_directory(utf8_path(folder), ec)) {
        const std::string reason = ec ? ec.message() : "a file of that name is in the way";
        return {{},
                {},
                "Error! The tool cannot make its program folder " + folder + ": " + reason
                    + ". Make the folder yourself, or start the tool with --program-folder naming a "
                      "folder you may write."};
    }
    return {folder, executable_dir(), {}};
}
