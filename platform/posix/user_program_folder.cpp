#include "platform/user_program_folder.h"

#include "platform/app_dir.h"

#include <cstdlib>

namespace {

// The value of an environment variable, "" when it is unset.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

UserProgramFolder user_program_folder()
{
    if (std::string chosen = environment("BREVOLT_PROGRAM_FOLDER"); !chosen.empty())
        return {std::move(chosen), {}};
    // A relative data folder would move with the working folder: the XDG rules say to ignore it.
    std::string data = environment("XDG_DATA_HOME");
    if (data.empty() || data.front() != '/') {
        const std::string home = environment("HOME");
        if (home.empty() || home.front() != '/')
            return {{},
                    "HOME names no folder, so the user's own program folder cannot be found: set HOME, or "
                    "start the tool with --program-folder naming a folder of your own"};
        data = join_path(home, ".local/share");
    }
    return {join_path(data, "brevolt-up73914"), {}};
}

const char* user_program_folder_words()
{
    return "~/.local/share/brevolt-up73914 ($XDG_DATA_HOME/brevolt-up73914 when that is set,\n"
           "$BREVOLT_PROGRAM_FOLDER when that is)";
}
