#pragma once

#include <cstdint>
#include <string>

// How a read-back compares with the file that was written, over that file's length only.
struct ReadbackComparison {
    bool equal = false;
    // Where they first differ: the first differing byte, or where the read-back ended.
    std::uint64_t offset = 0;
    int device_byte = -1; // the read-back's byte there; -1 when it ended first
    int file_byte = -1; // the file's byte there; -1 when the file could not be read
    // How many of the file's bytes the read-back does not hold (differing, or after its end),
    // out of the file's length; both 0 when the file could not be read.
    std::uint64_t differing = 0;
    std::uint64_t length = 0;
};

// Compares the source file with the read-back open at read_back_fd, read from its start
// without moving its offset, to the source's end. A source that cannot be read differs at
// offset 0.
ReadbackComparison compare_readback(const std::string& source, int read_back_fd);

// Whether the read-back file holds the source file's bytes, over the source's length only.
// The read-back file is deleted whatever the result; a file that cannot be opened, or a
// read-back that ends too soon, makes the files differ.
bool Compare_Files(const std::string& source, const std::string& read_back);
