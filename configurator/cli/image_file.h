#pragma once

#include "project/bank_image_format.h"

#include <iosfwd>
#include <optional>
#include <string>

// Reads and decodes an image file into content; on failure says why on err ("brevolt-image:
// PATH: ...") and returns nothing.
std::optional<BankImageContents> read_image(const std::string& path, std::string& content, std::ostream& err);
