#pragma once

#include <string>
#include <string_view>

// The SHA-256 digest of bytes (FIPS 180-4), as 64 lower-case hexadecimal digits: what a record
// names a firmware file and an image by.
std::string sha256_hex(std::string_view bytes);
