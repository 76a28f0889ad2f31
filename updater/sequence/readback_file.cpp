#include "updater/sequence/readback_file.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The folder part of a path (up to and including its last '/'), and the rest.
std::pair<std::string, std::string> split(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return {std::string(), path};
    return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string folder_of(const std::string& path)
{
    const std::string folder = split(path).first;
    return folder.empty() ? std::string(".") : folder;
}

// A new file of our own at exactly this path: O_EXCL refuses whatever stands there, a link
// included, so nothing planted at a predictable name is ever opened. -1 with errno set.
int create_new(const std::string& path)
{
    return ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// A new file named like `path` with six random letters before its extension.
int create_unique(std::string& path)
{
    const auto dot = path.find_last_of('.');
    const auto slash = path.find_last_of('/');
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    const std::string extension = has_extension ? path.substr(dot) : std::string();
    std::string pattern = (has_extension ? path.substr(0, dot) : path) + "-XXXXXX" + extension;
    const int fd = mkostemps(pattern.data(), static_cast<int>(extension.size()), O_CLOEXEC);
    if (fd >= 0)
        path = pattern;
    return fd;
}

// Creates the file at `path` or at a name of its shape; -1 with errno when the folder refuses.
int create_in_folder(std::string& path)
{
    const int fd = create_new(path);
    if (fd >= 0 || errno != EEXIST)
        return fd;
    return create_unique(path);
}

// The folder cannot take a new file of this user's at all (as opposed to a name being taken).
bool folder_refuses(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == ENOENT || error == ENOTDIR || error == ENOSPC
        || error == EDQUOT;
}

} // namespace

std::string temporary_folder()
{
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp ? std::string(tmp) : std::string("/tmp");
}

ReadbackFile::ReadbackFile(const std::string& wanted, const std::string& fallback_folder)
{
    std::string path = wanted;
    fd_ = create_in_folder(path);
    if (fd_ < 0 && folder_refuses(errno) && !fallback_folder.empty()) {
        const int first_error = errno;
        path = fallback_folder + "/" + split(wanted).second;
        fd_ = create_in_folder(path);
        if (fd_ < 0)
            throw std::system_error(errno, std::generic_category(),
                                    "no read-back file in " + folder_of(wanted) + " ("
                                        + std::generic_category().message(first_error) + ") nor in " + fallback_folder);
    }
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), "no read-back file in " + folder_of(wanted));
    path_ = path;
}

ReadbackFile::~ReadbackFile()
{
    // Only the file this made: whatever another hand may have put in its place stays.
    struct stat ours {
    }, there{};
    if (::fstat(fd_, &ours) == 0 && ::lstat(path_.c_str(), &there) == 0 && ours.st_dev == there.st_dev
        && ours.st_ino == there.st_ino)
        ::unlink(path_.c_str());
    ::close(fd_);
}
