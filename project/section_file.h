#pragma once

#include "project/project_layout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The word messages name the section by: its name in program_sections; "unknown" for a number
// no section has.
const char* program_section_name(int section);

// A file read whole for one of the program sections: its bytes, or why the section cannot take
// it. The wizard asks before it starts the updater and the updater before it writes, so that
// both say the same thing of the same file.
struct SectionFile {
    std::optional<std::vector<std::uint8_t>> bytes;
    // Without the path, to follow it: "is empty", "is 300000 bytes; the firmware section holds
    // 131072", "cannot be read (not a regular file but a folder)". Empty when bytes are there.
    std::string problem;
};

// Reads at most the section's size: a larger file is refused before it is read.
SectionFile read_section_file(const std::string& path, int section);
