#pragma once

#include <string>
#include <vector>

// The configuration tool's command line. Started plainly, the tool keeps its folders and its
// settings file beside the program; an installed copy is started by its launcher (its
// Start-menu entry on Windows) with the user's own program folder instead, since the installed
// program's folder is not the user's to write. Of --program-folder and --user-program-folder,
// the last one given counts, so that the installed command's own choice can be overridden.
struct ToolArguments {
    enum class Action { run, help, version, wrong };
    Action action = Action::run;
    std::string program_folder; // empty: the program's own folder, or the user's own
    bool user_program_folder = false; // the user's own program folder (user_program_folder.h)
    std::string error; // for Action::wrong
};

// Reads the arguments, the program's path and Qt's own options already removed.
ToolArguments read_tool_arguments(const std::vector<std::string>& args);

// The text "--help" prints.
const std::string& tool_usage();
