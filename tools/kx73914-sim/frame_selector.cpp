/*
 * Tests a frame number against fault selectors: each selector by its kind, and a list when any one
 * of them matches.
 */
#include "tools/kx73914-sim/frame_selector.h"

bool FrameSelector::matches(std::uint64_t frame_number) const
{
    switch (kind) {
    case Kind::Nth: return frame_number == n;
    case Kind::Every: return true;
    // With n = 3, frames 3, 4 and on match.
    case Kind::From: return frame_number >= n;
    }
    return false;
}

bool any_matches(const std::vector<FrameSelector>& selectors, std::uint64_t frame_number)
{
    for (const FrameSelector& s : selectors)
        if (s.matches(frame_number))
            return true;
    return false;
}
