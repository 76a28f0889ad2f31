#pragma once

#include "configurator/wizard/updater_command.h"

#include <string>

// What "Execute update firmware" checks before it starts anything: the files the updater will
// be named must be readable regular files, or the updater would end on "File Firmware not
// found" (naming no path) and leave the project unwritten; an empty file, or one larger than
// its memory section, the updater would refuse. The message for the user when one
// is not, naming its full path and what to do; "" when every file asked for is there. The
// firmware file is looked at only when Firmware is ticked, the project's image only when
// Project is.
std::string update_file_problem(const UpdateChoices& choices, const std::string& Master_Dir,
                                const std::string& Proj_Dir);
