#pragma once

#include "updater/link/boot_link.h"

#include <cstdint>
#include <string>

// What made a run end short of success, kept beside the stage texts so that a failure can be
// told apart from others that show the same text. Kind none after a run that succeeded.
struct RunFailure {
    enum class Kind {
        none,
        port, // the port did not open; error has the system's error number
        marker, // the marker check failed; link says why, or nothing when the marker was read
        file_missing, // no file at the stage's path
        file_refused, // the worker would not take the file (empty, too large, unreadable)
        transfer, // a transfer ended short of its range at address; link and error say why
        mismatch // the read-back differs from the file at address
    };
    Kind kind = Kind::none;
    int section = -1; // 0 firmware, 1 configuration; for the stages' failures
    bool reading = false; // transfer: it was the read-back
    BootLink::Failure link = BootLink::Failure::none;
    int error = 0;
    std::uint32_t address = 0;
    std::uint64_t offset = 0; // mismatch: the offset in the file
    int device_byte = -1; // mismatch: the device's byte there, -1 when the read-back ended
    int file_byte = -1; // mismatch: the file's byte there
    std::uint64_t differing = 0; // mismatch: how many of the file's bytes differ
    std::uint64_t length = 0; // mismatch: the file's length
    std::uint32_t marker = 0; // marker: the word read, when the read ended
    bool answered_late = false; // marker: nothing came in time, but the device answered later
    std::string file_problem; // file_refused: what is wrong with the file ("is empty", ...)
};
