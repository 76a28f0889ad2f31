/*
 * write checks the descriptor, writes and counts the bytes; replace_file_contents does construct,
 * write and commit in one call.
 */
#include "platform/atomic_file.h"

#include "platform/descriptor_io.h"
#include "platform/error_text.h"

#include <cerrno>
#include <system_error>

void FileReplacement::write(std::string_view bytes)
{
    if (!fd_.valid())
        throw std::system_error(EBADF, system_errors(), path_);
    // abandon does not return, so written_ counts only the bytes actually written.
    if (!write_all(fd_.get(), bytes.data(), bytes.size()))
        abandon(errno);
    written_ += bytes.size();
}

void replace_file_contents(const std::string& path, std::string_view bytes)
{
    FileReplacement file(path);
    file.write(bytes);
    file.commit();
}
