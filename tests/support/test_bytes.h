#pragma once

#include <cstddef>
#include <string>

// Bytes for files written to a device in tests: not all alike, and no two neighbouring blocks
// of 128 the same, so a block written to the wrong place or twice does not compare equal. Other
// seeds give other bytes.
std::string pattern(std::size_t size, unsigned seed = 0);
