#pragma once

#include <cstddef>
#include <string>

// The folder that holds the running executable, without a trailing separator (except "/").
std::string executable_dir();

// Whether c separates folders in a path: '/', and on Windows '\\' too.
bool is_path_separator(char c);
// The separator this system writes between folders: '/', on Windows '\\'.
char native_path_separator();
// Where the last separator of a path stands; npos when it has none.
std::size_t last_path_separator(const std::string& path);

// name inside folder, joined as this system writes paths ("PROJECTS\\Demo\\bin" on Windows);
// no second separator when folder ends in one (an empty folder gives "/name", the root's).
std::string join_path(const std::string& folder, const std::string& name);

// The file that holds the program `name` on this system: "name", on Windows "name.exe".
std::string executable_file_name(const std::string& name);

// The path without the separators at its end, since paths are joined to it with one; a root
// ("/", "C:\\") keeps its own.
std::string without_trailing_separators(std::string path);

// The folder part of a path: everything before its last separator, "/" for a file at the root,
// "" when there is none.
std::string directory_part(const std::string& path);
