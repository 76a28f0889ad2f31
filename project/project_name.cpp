#include "project/project_name.h"

#include "platform/app_dir.h"
#include "platform/file_name_rules.h"
#include "platform/text_case.h"
#include "platform/utf8_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool is_blank_name(const std::string& name) { return std::all_of(name.begin(), name.end(), is_blank); }

} // namespace

std::optional<std::string> project_name_rule_broken(const std::string& name)
{
    // Blanks alone would look like no project at all in the title.
    if (name.empty())
        return "a project needs a name";
    if (is_blank_name(name))
        return "a project name of blanks only looks like no project at all";
    // A separator would leave the projects folder, a leading dot (".", ".." included) names a
    // hidden folder that the open dialog never lists, and a double quote would end the quoted
    // path on the updater's command line early.
    if (name.find('/') != std::string::npos)
        return "a project name holds no '/', which would name a folder inside another";
    if (name.find('"') != std::string::npos)
        return "a project name holds no '\"', which would end the quoted path on the updater's command line";
    if (name[0] == '.')
        return "a project name starting with a dot names a hidden folder, which the tool never lists";
    // "Line 3" and "Line 3 " would look the same in the list of projects and in the title.
    if (is_blank(name.front()) || is_blank(name.back()))
        return "a project name neither starts nor ends with a blank, which the list of projects would not show";
    if (name.size() > Project_Name_Max_Bytes) {
        std::string rule = "a project name is at most ";
        rule += std::to_string(Project_Name_Max_Bytes);
        rule += " bytes long, as a folder's name is (this one has ";
        rule += std::to_string(name.size());
        rule += ')';
        return rule;
    }
    // The system's own rules for a folder's name (Windows refuses more than Linux).
    if (auto rule = folder_name_rule_broken(name)) {
        rule->replace(0, 6, "a project name");
        return rule;
    }
    return std::nullopt;
}

std::string project_name_problem(const std::string& name)
{
    const auto rule = project_name_rule_broken(name);
    if (!rule)
        return {};
    return (is_blank_name(name) ? std::string(empty_project_name_message) : std::string(invalid_project_name_message))
        + ": " + *rule;
}

TakenProjectName project_name_taken(const std::string& projects_dir, const std::string& name)
{
    std::error_code ec;
    const std::string folded = case_folded(name);
    for (fs::directory_iterator it(utf8_path(projects_dir), ec), end; !ec && it != end; it.increment(ec)) {
        std::string entry = path_utf8(it->path().filename());
        if (case_folded(entry) != folded)
            continue;
        std::error_code type_ec;
        return {it->is_directory(type_ec) ? TakenProjectName::By::folder : TakenProjectName::By::other,
                std::move(entry)};
    }
    // The name itself, also when the folder cannot be listed.
    if (const fs::path exact = utf8_path(join_path(projects_dir, name)); fs::exists(fs::symlink_status(exact, ec)))
        return {fs::is_directory(exact, ec) ? TakenProjectName::By::folder : TakenProjectName::By::other, name};
    return {};
}
