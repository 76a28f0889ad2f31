#pragma once

#include "updater/cli/command.h"

#include <cstdint>
#include <optional>
#include <string>

// brevolt-update read-firmware: the firmware section of the device on PORT read back into a
// file (--output FILE), the whole section or the first --size bytes, after the same marker
// check as flash and verify; the file is what `flash --firmware` writes back and `verify
// --firmware` compares. Nothing is written to the device, and it stays in boot mode.
Command read_firmware_command();

// How many bytes a read of the firmware section brings for --size (none: the whole section):
// the device reads whole blocks, so a size is rounded up to the next block.
std::uint32_t firmware_read_length(std::optional<std::uint32_t> size);
