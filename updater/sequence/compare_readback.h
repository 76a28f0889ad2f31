#pragma once

#include <cstdint>
#include <span>

// How a read-back compares with the bytes that were written, over their length only.
struct ReadbackComparison {
    bool equal = false;
    // Where they first differ: the first differing byte, or where the read-back ended.
    std::uint64_t offset = 0;
    int device_byte = -1; // the read-back's byte there; -1 when it ended first
    int file_byte = -1; // the file's byte there
    // How many of the file's bytes the read-back does not hold (differing, or after its end),
    // out of the file's length.
    std::uint64_t differing = 0;
    std::uint64_t length = 0;
};

// Compares the file's bytes with the read-back, to the file's end: bytes after it in the
// read-back are ignored, and a read-back that ends too soon differs where it ends. An empty
// file compares equal to any read-back.
ReadbackComparison compare_readback(std::span<const std::uint8_t> file, std::span<const std::uint8_t> read_back);
