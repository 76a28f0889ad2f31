#pragma once

#include <cstdint>
#include <vector>

// Hand-made device images for the tests: the 12-byte header of three offsets (least
// significant byte first), and the parts joined with +.
using Bytes = std::vector<std::uint8_t>;

inline Bytes header(std::uint32_t r, std::uint32_t t, std::uint32_t p)
{
    Bytes b;
    for (std::uint32_t v : {r, t, p})
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return b;
}

inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
