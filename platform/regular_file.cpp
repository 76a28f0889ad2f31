/*
 * Reads regular files: a failed read becomes FileReadError carrying the errno's text, and
 * read_regular_file reads a whole file into a string under a byte bound.
 */
#include "platform/regular_file.h"

#include "platform/descriptor_io.h"
#include "platform/error_text.h"

#include <algorithm>
#include <cerrno>

RegularFileReader::~RegularFileReader() = default;

std::size_t RegularFileReader::read(char* buffer, std::size_t size)
{
    const ssize_t done = read_up_to(fd_.get(), buffer, size);
    if (done < 0)
        throw FileReadError(path_, error_text(errno));
    return static_cast<std::size_t>(done);
}

std::string read_regular_file(const std::string& path, std::size_t max_bytes)
{
    RegularFileReader file(path);
    const std::string too_large = "larger than " + std::to_string(max_bytes) + " bytes";
    if (file.size() > max_bytes)
        throw FileTooLarge(path, too_large);

    std::string content;
    // Files of /proc and the like report 0 and still hold bytes: read on until the end.
    content.resize(static_cast<std::size_t>(file.size()) + 1);
    std::size_t used = 0;
    for (;;) {
        if (used == content.size())
            content.resize(std::min(max_bytes + 1, content.size() * 2 + 4096));
        const std::size_t got = file.read(content.data() + used, content.size() - used);
        used += got;
        if (used > max_bytes)
            throw FileTooLarge(path, too_large);
        if (got == 0 || used < content.size())
            break;
    }
    content.resize(used);
    return content;
}
