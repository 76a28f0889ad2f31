#pragma once

#include <string>
#include <string_view>

// Writes bytes to a temporary file beside path and renames it over path, so that readers see
// the old content or the new one, never a cut file. Raises std::system_error naming the path.
void replace_file_contents(const std::string& path, std::string_view bytes);
