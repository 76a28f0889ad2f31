#include "platform/folder_moves.h"

#include <cerrno>
#include <cstdio> // rename, renameat2
#include <system_error>

#include <fcntl.h>
#include <stdlib.h> // mkdtemp
#include <sys/stat.h>

bool entry_exists(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0)
        return true;
    if (errno == ENOENT)
        return false;
    throw std::system_error(errno, std::generic_category(), path);
}

bool is_folder(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string make_unique_folder(std::string pattern)
{
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), pattern);
    return pattern;
}

int rename_without_replacing(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    int err = errno;
    // Some network file systems know no RENAME_NOREPLACE. A plain rename still never merges:
    // it refuses a folder that holds anything, and a file.
    if (err == EINVAL) {
        if (::rename(from.c_str(), to.c_str()) == 0)
            return 0;
        err = errno;
    }
    return err;
}
