#pragma once

#include <cstdint>

// The device marker check (DeviceSession::check_marker): the worker reads the marker, and the
// check waits for the read to end for as long as the reader may take to give up, and a margin.
// It passes when the read ended without a failed command on a marker that is neither cleared
// (0) nor blank or read-protected (all ones).
struct MarkerCheck {
    bool accepted = false;
    bool ended = false; // the read ended within the wait
    bool answered = false; // it ended without a failed command: marker is what the device holds
    std::uint32_t marker = 0;
    double round_trip_ms = 0; // the read's frame sent to its answer taken, timed by the worker
};

// A marker that allows writing: neither cleared (0) nor blank or read-protected (all ones).
constexpr bool marker_allows_writing(std::uint32_t marker) { return marker != 0 && marker != 0xFFFFFFFF; }
