#pragma once

#include <cstdint>
#include <vector>

// Which frames a fault applies to, counted from 1: the Nth, every one, or from the Nth on.
struct FrameSelector {
    enum class Kind { Nth, Every, From };
    Kind kind = Kind::Nth;
    std::uint64_t n = 0;

    bool matches(std::uint64_t frame_number) const;
};

// True when any selector of the list names this frame.
bool any_matches(const std::vector<FrameSelector>& selectors, std::uint64_t frame_number);
