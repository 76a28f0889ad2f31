#pragma once

#include "project/bank_image_unpack.h"

#include <cstdint>
#include <iosfwd>
#include <span>
#include <string>

// Said whenever a project is written from an image: the image carries no mnemonics.
inline constexpr const char* No_Mnemonics_Note = "the image holds no mnemonics: the rows have empty ones";

// Writes a project made from an image: the folder and its bin folder when missing, the three
// project files, and the image itself as bin/bank.bin. Tells out each file written and each
// note, one line each. Raises std::system_error (or std::filesystem::filesystem_error) naming
// what could not be written.
void write_project_folder(const std::string& dir, const UnpackedProject& project, std::span<const std::uint8_t> image,
                          std::ostream& out);
// The same for an image held as the bytes of a string.
void write_project_folder(const std::string& dir, const UnpackedProject& project, const std::string& image,
                          std::ostream& out);
