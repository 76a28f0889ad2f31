#include "platform/output_file.h"

#include "platform/regular_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <sys/stat.h>

namespace {

std::string folder_of(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string reason(const std::system_error& e) { return std::strerror(e.code().value()); }

} // namespace

OutputFile::OutputFile(const std::string& path, bool replace, const std::vector<Input>& inputs, std::size_t room)
    : path_(path), replace_(replace)
{
    struct stat there {};
    if (::lstat(path.c_str(), &there) == 0) {
        if (S_ISLNK(there.st_mode))
            throw Refused("is a symbolic link; the output is written only as a regular file or under a new name");
        if (!S_ISREG(there.st_mode))
            throw Refused("is " + file_kind_text(there.st_mode) + ", not a regular file");
        for (const Input& input : inputs) {
            struct stat in {};
            if (::stat(input.path.c_str(), &in) == 0 && in.st_dev == there.st_dev && in.st_ino == there.st_ino)
                throw Refused("is " + input.what + " " + input.path + " of this run");
        }
        if (!replace)
            throw Refused("exists already", true);
    } else if (errno != ENOENT) {
        throw Refused(std::string("cannot be looked at: ") + std::strerror(errno));
    } else {
        struct stat folder {};
        const std::string parent = folder_of(path);
        if (::stat(parent.c_str(), &folder) != 0)
            throw Refused(std::string("cannot be written there: ") + std::strerror(errno));
        if (!S_ISDIR(folder.st_mode))
            throw Refused("cannot be written there: " + parent + " is no folder");
    }
    try {
        file_.emplace(path);
        file_->reserve(room);
    } catch (const std::system_error& e) {
        file_.reset();
        throw Refused("cannot be written there: " + reason(e));
    }
}

void OutputFile::commit(std::string_view content)
{
    if (!file_)
        throw std::system_error(EBADF, std::generic_category(), path_);
    file_->write(content);
    if (!replace_) {
        file_->commit_as_new();
    } else {
        // What stands there now must still be a regular file (or nothing) to be replaced.
        struct stat there {};
        if (::lstat(path_.c_str(), &there) == 0 && !S_ISREG(there.st_mode))
            throw std::system_error(EEXIST, std::generic_category(), path_);
        file_->commit();
    }
    file_.reset();
}
