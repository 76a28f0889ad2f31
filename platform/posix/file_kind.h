#pragma once

#include <string>

#include <sys/types.h>

// What a file of this mode is, in words for a message: "a regular file", "a folder", "a FIFO",
// "a device", "a socket" or "a special file".
std::string file_kind_text(mode_t mode);
