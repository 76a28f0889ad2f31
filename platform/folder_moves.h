#pragma once

#include <string>

// Making and moving folders in one step each, as the file system does it.

// Whether anything stands at path (a link counts itself, not what it leads to). Raises
// std::system_error when the path cannot be looked at.
bool entry_exists(const std::string& path);

// Whether path leads to a folder, links followed; false when it cannot be looked at.
bool is_folder(const std::string& path);

// Makes a new folder, owner only, named by pattern with its last six characters (XXXXXX)
// replaced so that no other entry has the name; returns its path. Raises std::system_error.
std::string make_unique_folder(std::string pattern);

// Gives the entry `from` the name `to` in one step, never over anything at `to`: 0 when done,
// else the system's reason (EEXIST, ENOTEMPTY or ENOTDIR when something is in the way). A file
// system that knows no such rename gets a plain one, which still never merges into a folder
// that holds anything.
int rename_without_replacing(const std::string& from, const std::string& to);
