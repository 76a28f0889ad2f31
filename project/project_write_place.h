#pragma once

#include <optional>
#include <stdexcept>
#include <string>

// A project's files and its image are written only inside the project's own folder. A project
// folder, or a bin folder, that is a link (on Windows any reparse point, a junction among them)
// would carry every save to wherever it leads, so such a project is not written into at all.
// A project file that is a link is no such case: its save replaces the link with the file and
// leaves what it led to as it was.

// Why nothing may be written into the project at project_dir, as the end of a sentence that
// starts with project_dir ("is a link: ...", "has a bin that is a FIFO, not a folder: ...",
// "no such project folder", "cannot be looked at: File name too long"); nothing when it may. A
// bin that is not there is no problem: the image's writer makes it, or says it is missing.
std::optional<std::string> project_write_problem(const std::string& project_dir);

// A project refused for writing; what() is "PROJECT_DIR: why".
class ProjectWriteRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Raises ProjectWriteRefused when project_write_problem finds something.
void check_project_write_place(const std::string& project_dir);

// The same for one of the project's own files, by its path: the folder holding it is the
// project's. A folder that is not there or cannot be looked at is left to the save, which then
// fails naming the file.
void check_project_file_place(const std::string& file_path);
