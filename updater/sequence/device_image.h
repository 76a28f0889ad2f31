#pragma once

#include "project/bank_image_format.h"
#include "updater/sequence/device_session.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// The configuration image a device holds, taken out of its section.
struct DeviceImage {
    std::string bytes; // the image, without what follows it in the section
    BankImageContents contents;
    std::vector<std::string> notes; // what was found after the tables and not taken
    // A block after the tables whose counts match them but with fields outside the editors'
    // ranges: not taken (it may be padding), but what it holds when it is a damaged block.
    std::optional<BankParams> untaken_params;
};

// Finds the image at the start of the device's configuration section. section_start holds the
// section's first bytes as far as they were already read (a read-back; empty when nothing was
// read); more is read through the session, waiting with pause and asking stop_asked between
// steps, when the image's header says it reaches further. Nothing is written. Nothing is
// returned when a read ended short (the session's failure() says why) or was stopped (its
// interrupted()). Raises BankImageDamaged when the section holds no image.
std::optional<DeviceImage> read_device_image(DeviceSession& session, const DeviceSession::Pause& pause,
                                             const std::function<bool()>& stop_asked, std::string section_start);
