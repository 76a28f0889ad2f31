#pragma once

#include "configurator/workspace/workspace.h"
#include "project/project_name.h"

#include <string>
#include <vector>

// Creates the project folder `name` under ws.Projects_Dir with its bin folder and makes it
// the current project. Returns the error text to show, or "" on success (nothing is changed
// on failure).
std::string create_project(Workspace& ws, const std::string& name);

inline constexpr const char* existing_project_message
    = "Error! Name project is not valid because directory already exists";

// The project folders under projects_dir: folders only, links to folders (on Windows any
// reparse point) and hidden ones (names starting with a dot) left out, in name order as a case-insensitive file system lists them. A missing or
// unreadable folder gives an empty list.
std::vector<std::string> list_project_folders(const std::string& projects_dir);

// Index in names of the first name equal to wanted, comparing the letters A-Z and a-z
// without regard to case and every other character exactly; -1 when there is none.
int Search_Open_Conf(const std::vector<std::string>& names, const std::string& wanted);

// The current project's folder name as the open dialog looks it up: the part of Proj_Dir
// after Projects_Dir and one separator; "" without a current project.
std::string current_project_folder(const Workspace& ws);
