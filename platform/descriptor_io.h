#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <sys/types.h>

// Whole reads and writes on a file descriptor: short transfers and interruptions by a signal
// are carried on until the end.

// Reads up to n bytes, fewer only at the file's end; from offset without moving the
// descriptor's own offset when one is given. -1 with errno set on failure.
ssize_t read_up_to(int fd, void* data, std::size_t n, std::optional<std::uint64_t> offset = std::nullopt);

// Writes all n bytes; false with errno set on failure.
bool write_all(int fd, const void* data, std::size_t n);
