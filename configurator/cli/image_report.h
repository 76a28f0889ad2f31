#pragma once

#include "project/bank_image_format.h"

#include <iosfwd>
#include <string>

// Prints what an image holds, in words: the header offsets, every entry, the parameters with
// the names of their list items, and the counts.
void print_bank_image(std::ostream& out, const std::string& name, std::size_t size, const BankImageContents& c);
