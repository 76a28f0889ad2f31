#pragma once

#include <string>
#include <vector>

// The configuration tool's command line. Started plainly, the tool keeps its folders and its
// settings file beside the program; an installed copy is started by its launcher with the
// user's own program folder instead, since the installed program's folder is not the user's
// to write.
struct ToolArguments {
    enum class Action { run, help, version, wrong };
    Action action = Action::run;
    std::string program_folder; // empty: the program's own folder
    std::string error; // for Action::wrong
};

// Reads the arguments, the program's path and Qt's own options already removed.
ToolArguments read_tool_arguments(const std::vector<std::string>& args);

// The text "--help" prints.
const char* tool_usage();
