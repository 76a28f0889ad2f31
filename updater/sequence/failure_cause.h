#pragma once

#include "platform/cause.h"
#include "updater/sequence/run_failure.h"

#include <string>

// A failure told apart from the others that show the same stage text: its cause (whose word
// platform/cause.h gives) and a sentence naming the port, the file, the address and the
// system's reason.
struct FailureCause {
    Cause code = Cause::none;
    std::string detail;
};

// How the user knows the run's port and files.
struct CauseNames {
    std::string port;
    std::string firmware_file;
    std::string image_file;
};

// The cause of a failed run; Cause::none for a run that did not fail.
FailureCause describe_failure(const RunFailure& failure, const CauseNames& names);

// An address as the device's memory map shows it: 0x and six hexadecimal digits.
std::string address_text(std::uint32_t address);

// A marker word as the causes and the report show it: 0x and eight hexadecimal digits.
std::string marker_text(std::uint32_t marker);
