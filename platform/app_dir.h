#pragma once

#include <cstddef>
#include <string>

// The folder that holds the running executable, without a trailing separator (except "/").
std::string executable_dir();

// Whether c separates folders in a path: '/', and on Windows '\\' too.
bool is_path_separator(char c);
// Where the last separator of a path stands; npos when it has none.
std::size_t last_path_separator(const std::string& path);

// The folder part of a path: everything before its last separator, "/" for a file at the root,
// "" when there is none.
std::string directory_part(const std::string& path);
