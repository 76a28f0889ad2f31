#pragma once

#include "platform/descriptor.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

// The files the programs read (firmware, images, project files, settings) must be regular
// files; a link to one is fine. A FIFO, a device or a socket in their place would block an
// open or a read for good, or never end, so they are refused before anything is read.

// What stands at a path, found without opening it.
struct FileCheck {
    enum class Kind {
        Regular, // a regular file, or a link that leads to one
        Missing, // nothing at all stands at the path
        Unusable // anything else: a folder, a FIFO, a device, a dangling link, a link loop, a
        // path that cannot be looked at
    };
    Kind kind = Kind::Missing;
    std::string why; // for Unusable: what is wrong, in words

    bool regular() const { return kind == Kind::Regular; }
    bool missing() const { return kind == Kind::Missing; }
};

// Never blocks on what it finds: it only asks the file system.
FileCheck check_regular_file(const std::string& path);

// A regular file that cannot be read; what() is "PATH: why".
class FileReadError : public std::runtime_error {
public:
    FileReadError(const std::string& path, const std::string& why) : std::runtime_error(path + ": " + why), why_(why) {}
    // What is wrong, without the path.
    const std::string& why() const { return why_; }

private:
    std::string why_;
};

// A regular file open for reading. The open itself never blocks: whatever replaced the file
// after the check is opened without waiting and refused when it is not a regular file.
class RegularFileReader {
public:
    // Raises FileReadError when the path is missing, is not a regular file or cannot be opened.
    explicit RegularFileReader(const std::string& path);
    ~RegularFileReader();
    RegularFileReader(const RegularFileReader&) = delete;
    RegularFileReader& operator=(const RegularFileReader&) = delete;

    // Up to size bytes, fewer only at the end; 0 at the end. Raises FileReadError.
    std::size_t read(char* buffer, std::size_t size);
    // The size the file had when it was opened (some files, such as those of /proc, say 0).
    std::uint64_t size() const { return size_; }

private:
    std::string path_;
    Descriptor fd_;
    std::uint64_t size_ = 0;
};

// A regular file larger than the reader's bound.
class FileTooLarge : public FileReadError {
public:
    using FileReadError::FileReadError;
};

// The whole content of a regular file of at most max_bytes bytes. A larger file is refused
// before it is read, and a file that keeps growing stops at max_bytes + 1, so no file can make
// the caller read without end. Raises FileTooLarge for a larger file, FileReadError otherwise.
std::string read_regular_file(const std::string& path, std::size_t max_bytes);
