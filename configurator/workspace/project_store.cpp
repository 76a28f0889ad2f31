#include "configurator/workspace/project_store.h"

#include "platform/app_dir.h"
#include "platform/entry_status.h"
#include "platform/text_case.h"
#include "platform/utf8_path.h"
#include "project/project_layout.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

char fold_ascii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_ignoring_ascii_case(const std::string& a, const std::string& b)
{
    return a.size() == b.size()
        && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return fold_ascii(x) == fold_ascii(y); });
}

bool less_ignoring_ascii_case(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(fold_ascii(x)) < static_cast<unsigned char>(fold_ascii(y));
    });
}

// Any folder whose name matches, letters compared without case (also letters beyond ASCII, such
// as "ärger" and "ÄRGER"): projects were made on file systems that ignore case, and two names
// that differ only in case look alike in the list. Other entries do not
// count: a file of that name just makes the folder impossible to create.
bool folder_exists_ignoring_case(const std::string& folder, const std::string& name)
{
    const std::string folded = case_folded(name);
    std::error_code ec;
    for (fs::directory_iterator it(utf8_path(folder), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code type_ec;
        if (case_folded(path_utf8(it->path().filename())) == folded && it->is_directory(type_ec))
            return true;
    }
    return false;
}

} // namespace

std::string create_project(Workspace& ws, const std::string& name)
{
    if (std::string problem = project_name_problem(name); !problem.empty())
        return problem;

    const std::string folder = join_path(ws.Projects_Dir, name);
    std::error_code ec;
    if (fs::is_directory(utf8_path(folder), ec) || folder_exists_ignoring_case(ws.Projects_Dir, name))
        return existing_project_message;
    if (fs::exists(fs::symlink_status(utf8_path(folder), ec)))
        return std::string(invalid_project_name_message) + ": a file of that name lies in the projects folder";
    const bool created = fs::create_directory(utf8_path(folder), ec);
    if (ec)
        return std::string(invalid_project_name_message) + ": the folder cannot be created (" + ec.message() + ")";
    if (!created) // made by another program in the meantime
        return existing_project_message;
    fs::create_directories(utf8_path(project_file(folder, Image_Folder)),
                           ec); // a missing bin shows when the image is written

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
    const std::string prefix = join_path(ws.Projects_Dir, "");
    if (ws.Proj_Dir.compare(0, prefix.size(), prefix) == 0)
        return ws.Proj_Dir.substr(prefix.size());
    return {};
}
