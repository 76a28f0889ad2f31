#pragma once

#include <string>

// The folder that holds the running executable, without a trailing separator (except "/").
std::string executable_dir();

// The folder part of a path: everything before its last '/', "/" for a file at the root,
// "" when there is no '/'.
std::string directory_part(const std::string& path);
