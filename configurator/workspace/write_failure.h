#pragma once

#include <optional>
#include <string>
#include <system_error>

struct Workspace;

// The tool's sentences for what it could not write: what failed, the system's reason and what
// the user can do about it, so that no failure is left at "No such file or directory".

// What to do when a folder cannot be written for this reason: one sentence, or "" when there is
// nothing better to say than the reason.
std::string write_advice(const std::error_code& reason, const std::string& folder);

// The current project's folder was deleted, moved or renamed while the tool had it open.
bool project_folder_gone(const Workspace& ws);

// A step that needs the project finds its folder gone.
std::string vanished_project_message(const Workspace& ws);

// A project file (an editor's OK, the image of "Update Device") could not be written: the
// vanished project when its folder is gone, else the file, the reason and what to do.
std::string project_file_failure(const Workspace& ws, const std::string& file, const std::error_code& reason);

// The settings file could not be written as the tool closes: what is lost and what to do.
std::string settings_failure(const Workspace& ws, const std::error_code& reason);

// A new project's folder cannot be made for a reason that is not its name's fault (the
// projects folder may not be written, is gone, its disk is full), or nothing when the name is
// to blame (a character or a length the file system refuses).
std::optional<std::string> project_folder_failure(const Workspace& ws, const std::error_code& reason);
