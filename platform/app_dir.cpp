/*
 * Path helpers that take '/' and, on Windows, '\\' as separators but write only the native one.
 * join_path, without_trailing_separators and directory_part all test separators through
 * path_separators, so on Windows a path written with either kind splits and trims the same way.
 */
#include "platform/app_dir.h"

#include <string_view>

namespace {

#ifdef _WIN32
constexpr const char* path_separators = "/\\"; // Windows takes either, and writes the second
constexpr char native_separator = '\\';
constexpr const char* executable_suffix = ".exe";
#else
constexpr const char* path_separators = "/";
constexpr char native_separator = '/';
constexpr const char* executable_suffix = "";
#endif

} // namespace

bool is_path_separator(char c) { return std::string_view(path_separators).find(c) != std::string_view::npos; }

char native_path_separator() { return native_separator; }

std::size_t last_path_separator(const std::string& path) { return path.find_last_of(path_separators); }

std::string join_path(const std::string& folder, const std::string& name)
{
    // No separator is added when folder already ends in one: "a/" and "b" give "a/b".
    if (!folder.empty() && is_path_separator(folder.back()))
        return folder + name;
    std::string path = folder;
    path += native_separator;
    path += name;
    return path;
}

std::string executable_file_name(const std::string& name) { return name + executable_suffix; }

std::string without_trailing_separators(std::string path)
{
    // Keeps the separator of a drive root such as "C:\\": a three-character path with ':' second.
    const auto is_drive_root = [&path] { return path.size() == 3 && path[1] == ':'; };
    // size > 1 keeps a lone "/": "/usr//" becomes "/usr", "/" stays "/".
    while (path.size() > 1 && is_path_separator(path.back()) && !is_drive_root())
        path.pop_back();
    return path;
}

std::string directory_part(const std::string& path)
{
    const auto slash = last_path_separator(path);
    if (slash == std::string::npos)
        return {};
    // A separator at the very start is the root: "/file" gives "/", not "".
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}
