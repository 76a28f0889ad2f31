#include "platform/app_dir.h"

#include <string_view>

namespace {

#ifdef _WIN32
constexpr const char* path_separators = "/\\"; // Windows takes either
#else
constexpr const char* path_separators = "/";
#endif

} // namespace

bool is_path_separator(char c) { return std::string_view(path_separators).find(c) != std::string_view::npos; }

std::size_t last_path_separator(const std::string& path) { return path.find_last_of(path_separators); }

std::string directory_part(const std::string& path)
{
    const auto slash = last_path_separator(path);
    if (slash == std::string::npos)
        return {};
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}
