#pragma once

#include "configurator/workspace/tool_arguments.h"

#include <string>

// Where the tool keeps MASTER, PROJECTS and Brevolt.xml (App_Dir), and where the wizard finds
// the updater: in the program folder, except in a user's own one, which lies apart from the
// installed programs, so the updater is the one beside the running tool.
struct ProgramFolder {
    std::string App_Dir;
    std::string updater_dir;
    std::string problem; // why the user's own program folder cannot be used; then both are empty
};

// From the tool's arguments. The user's own program folder is made when missing, with the folders
// above it (a new user may have no ~/.local/share yet).
ProgramFolder choose_program_folder(const ToolArguments& arguments);
