#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The rule for a project's folder name, shared by the tool's dialogs and the command-line
// programs that write projects.

inline constexpr const char* empty_project_name_message = "Error! Name Project is not valid";
inline constexpr const char* invalid_project_name_message = "Error! Name project is not valid";

// The longest folder name the file systems take, in bytes.
inline constexpr std::size_t Project_Name_Max_Bytes = 255;

// Which part of the rule a name breaks, in words ("a project name starting with a dot ..."),
// or nothing when the name is acceptable. An empty name counts as blank.
std::optional<std::string> project_name_rule_broken(const std::string& name);

// Why a project name cannot be used, whatever the folder holds: the message the tool shows
// and, after ": ", the rule the name breaks; "" when the name itself is acceptable. Empty or
// blank names get the empty-name message.
std::string project_name_problem(const std::string& name);

// What already stands in a folder of projects under a name, letters compared without regard to
// case (also letters beyond ASCII, such as "ärger" and "ÄRGER"): projects are shared with file
// systems that ignore case, where the two are one name, and two names that differ only in case
// look alike in the list of projects. One rule for folders and for anything else: a folder is a
// project already, anything else keeps the project's folder from being made there.
struct TakenProjectName {
    enum class By { nothing, folder, other } by = By::nothing;
    std::string name; // as it stands in the folder
};
TakenProjectName project_name_taken(const std::string& projects_dir, const std::string& name);
