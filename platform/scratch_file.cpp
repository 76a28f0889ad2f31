/*
 * Keeps an unnamed file open for reading and writing. It is made with O_TMPFILE where the folder's
 * file system allows it, else made by mkostemp and unlinked at once.
 */
#include "platform/scratch_file.h"

#include "platform/descriptor_io.h"

#include <cerrno>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

ScratchFile::ScratchFile(const std::string& folder)
{
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        // A file system without unnamed files: a named one, unnamed at once.
        std::string pattern = folder + "/.scratch-XXXXXX";
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ >= 0)
            ::unlink(pattern.c_str());
    }
    // When both attempts fail, errno is the one mkostemp set.
    if (fd_ < 0)
        throw std::system_error(errno, std::generic_category(), folder);
}

ScratchFile::~ScratchFile() { ::close(fd_); }

std::string ScratchFile::contents(std::size_t max_bytes) const
{
    std::string bytes(max_bytes, '\0');
    // The last argument, 0, reads from the file's start; anything past max_bytes is left unread.
    const ssize_t n = read_up_to(fd_, bytes.data(), bytes.size(), 0);
    if (n < 0)
        throw std::system_error(errno, std::generic_category(), "a scratch file");
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}
