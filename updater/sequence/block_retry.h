#pragma once

#include "updater/link/boot_link.h"

#include <chrono>
#include <cstdint>
#include <string>

// The block a transfer is trying again after it failed, as the device session reports it
// while the transfer runs.
struct BlockRetry {
    std::uint32_t address = 0;
    int try_number = 0; // the try on the line now, from 2; 0 while no block is being tried again
    int tries = 0; // how many a block gets
    BootLink::Failure why = BootLink::Failure::none; // what the last try got
    std::chrono::system_clock::time_point since{}; // when the block's first try failed
    bool operator==(const BlockRetry&) const = default;
};

// The line the window shows under its bar while a block is tried again, or "" when none is:
// "No answer from the device: block at 0x004080, try 3 of 5, since 12:34:56" (the local time
// of day the block's first try failed).
std::string retry_note(const BlockRetry& retry);
