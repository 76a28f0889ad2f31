#pragma once

#include "updater/transfer/tarm_ser.h"

#include <string>

// The line the window shows under its bar while a block is tried again, or "" when none is:
// "No answer from the device: block at 0x004080, try 3 of 5, since 12:34:56" (the local time
// of day the block's first try failed).
std::string retry_note(const BlockRetry& retry);
