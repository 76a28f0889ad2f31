/*
 * Builds repeatable test bytes from each byte's index and the seed.
 */
#include "tests/support/test_bytes.h"

std::string pattern(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed + i / 251) & 0xFF);
    return bytes;
}
