#include "platform/atomic_file.h"

void replace_file_contents(const std::string& path, std::string_view bytes)
{
    FileReplacement file(path);
    file.write(bytes);
    file.commit();
}
