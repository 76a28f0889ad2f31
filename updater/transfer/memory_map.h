#pragma once

#include "project/project_layout.h"
#include "updater/link/frames.h"

#include <cstdint>

// The device's program memory as the updater sees it, moved in blocks (block_size, with the
// frames). Its sections (program_sections: the firmware and the configuration image) are the
// project's contract.

// The device marker: one block read at this address, of which the first 4 bytes count.
inline constexpr std::uint32_t marker_address = 0x03F000;

// The marker word in the block read there: its first 4 bytes, most significant first.
constexpr std::uint32_t marker_word(const std::uint8_t* block)
{
    return (std::uint32_t{block[0]} << 24) | (std::uint32_t{block[1]} << 16) | (std::uint32_t{block[2]} << 8)
        | std::uint32_t{block[3]};
}

// The frames' 6-digit address field reaches no further than this.
inline constexpr std::uint32_t address_limit = 0x1000000;
