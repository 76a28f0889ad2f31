#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Numbers as the device image stores them: little-endian, low byte first.

inline std::uint16_t le16_at(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

inline std::uint32_t le32_at(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16
        | std::uint32_t{b[at + 3]} << 24;
}

// The width bytes at `at` (at most 4).
inline std::uint32_t le_at(std::span<const std::uint8_t> b, std::size_t at, std::size_t width)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < width; ++i)
        value |= std::uint32_t{b[at + i]} << (8 * i);
    return value;
}

// Appends the low `width` bytes of value.
inline void put_le(std::vector<std::uint8_t>& out, std::uint32_t value, std::size_t width)
{
    for (std::size_t i = 0; i < width; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Writes the 4 bytes of value at `at`, which the vector already holds.
inline void put_le32_at(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}
