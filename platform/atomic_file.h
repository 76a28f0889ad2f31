#pragma once

#include <string>
#include <string_view>

// Writes bytes to a temporary file beside path and renames it over path, so that readers see
// the old content or the new one, never a cut file. The temporary file has no name until it is
// complete (where the file system allows it), so a save killed on the way leaves nothing
// behind. Raises std::system_error naming the path.
void replace_file_contents(const std::string& path, std::string_view bytes);
