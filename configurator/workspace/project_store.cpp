/*
 * Creates, lists and looks up project folders under the projects folder, folding only the ASCII
 * letters so that order and matching behave like a case-insensitive file system. create_project
 * checks the name and refuses one that is taken. It then makes the folder and its bin folder, and
 * only after that points the workspace at it. The open dialog's list comes from
 * list_project_folders, and its selection from Search_Open_Conf and current_project_folder.
 */
#include "configurator/workspace/project_store.h"

#include "configurator/workspace/write_failure.h"
#include "platform/app_dir.h"
#include "platform/entry_status.h"
#include "platform/message_text.h"
#include "platform/utf8_path.h"
#include "project/project_layout.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Only a-z are folded, so the bytes of non-ASCII UTF-8 letters compare exactly.
char fold_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold_ascii(x) == fold_ascii(y); });
}

bool less_ignoring_ascii_case(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        // Comparing as unsigned char puts every byte above 127 after all of ASCII: a name starting
        // with a UTF-8 letter sorts after one starting with Z, whatever the signedness of plain
        // char.
        return static_cast<unsigned char>(fold_ascii(x)) < static_cast<unsigned char>(fold_ascii(y));
    });
}

} // namespace

std::string create_project(Workspace& ws, const std::string& name)
{
    if (std::string problem = project_name_problem(name); !problem.empty())
        return problem;

    const std::string folder = join_path(ws.Projects_Dir, name);
    // taken.name may differ from name, so the match is wider than exact equality. A folder means
    // an existing project; any other entry makes the name invalid.
    const TakenProjectName taken = project_name_taken(ws.Projects_Dir, name);
    if (taken.by == TakenProjectName::By::folder)
        return existing_project_message;
    if (taken.by == TakenProjectName::By::other)
        return std::string(invalid_project_name_message) + ": a file of that name"
            + (taken.name == name ? std::string() : " (" + quoted_value(taken.name) + ")")
            + " lies in the projects folder";
    std::error_code ec;
    // create_directory returns false, without an error, when the folder already exists. A folder
    // made after the check above is therefore still caught.
    const bool created = fs::create_directory(utf8_path(folder), ec);
    if (ec) {
        // Faults of the projects folder itself, such as no access or a full disk, get their own
        // message; anything left is blamed on the name.
        if (auto failure = project_folder_failure(ws, ec))
            return *failure;
        return std::string(invalid_project_name_message) + ": the folder cannot be created (" + ec.message() + ")";
    }
    if (!created) // made by another program in the meantime
        return existing_project_message;
    fs::create_directories(utf8_path(project_file(folder, Image_Folder)),
                           ec); // a missing bin shows when the image is written

    // The workspace changes only once the folder exists, so every earlier return leaves it as it
    // was.
    ws.Proj_Name = name;
    ws.Proj_Dir = folder;
    ws.Set_Files();
    return {};
}

std::vector<std::string> list_project_folders(const std::string& projects_dir)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(utf8_path(projects_dir), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = path_utf8(it->path().filename());
        if (name.empty() || name[0] == '.')
            continue;
        // A link is no project folder: saves would go where it leads, outside the projects.
        if (entry_status(join_path(projects_dir, name)).kind == EntryStatus::Kind::Folder)
            names.push_back(name);
    }
    // Windows, where the tool began, lists a folder in name order, capitals and small letters
    // alike; Linux lists it in an order of its own that changes as folders come and go.
    std::sort(names.begin(), names.end(), less_ignoring_ascii_case);
    return names;
}

int Search_Open_Conf(const std::vector<std::string>& names, const std::string& wanted)
{
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (equal_ignoring_ascii_case(names[i], wanted))
            return static_cast<int>(i);
    }
    return -1;
}

std::string current_project_folder(const Workspace& ws)
{
    if (ws.Proj_Dir.empty())
        return {};
    // Joining an empty name gives Projects_Dir with a trailing separator. For example, Proj_Dir
    // "/p/A" under "/p" matches the prefix "/p/" and yields "A".
    const std::string prefix = join_path(ws.Projects_Dir, "");
    if (ws.Proj_Dir.compare(0, prefix.size(), prefix) == 0)
        return ws.Proj_Dir.substr(prefix.size());
    return {};
}
