#pragma once

#include "updater/cli/command.h"

// brevolt-update read-firmware: the firmware section of the device on PORT read back into a
// file (--output FILE), the whole section or the first --size bytes, after the same marker
// check as flash and verify; the file is what `flash --firmware` writes back and `verify
// --firmware` compares. Nothing is written to the device, and it stays in boot mode.
Command read_firmware_command();
