#pragma once

#include <string>

// Whether the read-back file holds the source file's bytes, over the source's length only.
// The read-back file is deleted whatever the result; a file that cannot be opened, or a
// read-back that ends too soon, makes the files differ.
bool Compare_Files(const std::string& source, const std::string& read_back);
