#pragma once

#include <string>

// The program folder of a user's own, for a tool installed in a folder its users may not write:
// on Windows "Brevolt UP73914" in the user's Documents; elsewhere BREVOLT_PROGRAM_FOLDER when it
// is set, else "brevolt-up73914" in the user's data folder ($XDG_DATA_HOME when it is an
// absolute path, else ~/.local/share). Only named here, not made.
struct UserProgramFolder {
    std::string folder;
    std::string problem; // why no folder could be named; empty when one was
};

UserProgramFolder user_program_folder();

// Where that folder lies, in words for a program's --help.
const char* user_program_folder_words();
