#include "platform/output_file.h"

#include "platform/file_identity.h"
#include "platform/regular_file.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#include <sys/stat.h>

namespace {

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
        for (const Input& input : inputs)
            if (file_identity(input.path) == FileIdentity{there.st_dev, there.st_ino})
                throw Refused("is " + input.what + " " + input.path + " of this run");
        if (!replace)
            throw Refused("exists already", true);
    } else if (errno != ENOENT) {
        throw Refused(std::string("cannot be looked at: ") + std::strerror(errno));
    }
    // A folder that is not there, or is no folder, refuses the file made in it.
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
