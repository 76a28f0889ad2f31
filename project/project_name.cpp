#include "project/project_name.h"

#include <algorithm>

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool is_blank_name(const std::string& name) { return std::all_of(name.begin(), name.end(), is_blank); }

} // namespace

std::optional<std::string> project_name_rule_broken(const std::string& name)
{
    // Blanks alone would look like no project at all in the title.
    if (is_blank_name(name))
        return "a project name of blanks only (or none) looks like no project at all";
    // A separator would leave the projects folder, a leading dot (".", ".." included) names a
    // hidden folder that the open dialog never lists, and a double quote would end the quoted
    // path on the updater's command line early.
    if (name.find('/') != std::string::npos)
        return "a project name holds no '/'";
    if (name.find('"') != std::string::npos)
        return "a project name holds no '\"', which would end the quoted path on the updater's command line";
    if (name[0] == '.')
        return "a project name starting with a dot names a hidden folder, which the tool never lists";
    return std::nullopt;
}

std::string project_name_problem(const std::string& name)
{
    if (!project_name_rule_broken(name))
        return {};
    return is_blank_name(name) ? empty_project_name_message : invalid_project_name_message;
}
