#pragma once

#include "project/bank_image_format.h"
#include "project/config_diff.h"
#include "updater/sequence/device_image.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class AutoUpdate;

// The two sides of that comparison, as the differences name them.
inline const ConfigSideNames Project_And_Device{"the project", "the device"};

// What differs, by name, between a project's image and the configuration a device holds.
struct NamedMismatch {
    // The project as A, the device as B, in brevolt-image diff's words; nothing when what the
    // device holds could not be decoded or read.
    std::optional<std::vector<ConfigDifference>> differences;
    // What the cause's sentence gains: why nothing could be named, what was found on the device
    // and not taken, or that the fields agree and only other bytes differ. Empty when the
    // differences say it all.
    std::string remark;
};

// After a run whose configuration section read back differing from the image: decodes the
// device's image from that read-back, reading the rest of it through the sequence's worker when
// the device's image reaches further, and compares it with the project's. Nothing when the run
// did not end in a configuration mismatch.
std::optional<NamedMismatch> name_configuration_mismatch(const AutoUpdate& sequence, const BankImageContents& project,
                                                         const DeviceSession::Pause& pause,
                                                         const std::function<bool()>& stop_asked);

// After a run whose configuration section read back equal to a project image without a parameter
// block (a project without ParGen.xml): the device's section goes on after that image, and may
// hold a block there, left from an earlier project, that the converter takes. Reads the device's
// image as read-config does and names such a block as what differs. Nothing when the run did not
// end well, the project has a block, or the device holds none after its tables.
std::optional<NamedMismatch> name_parameters_left_on_device(const AutoUpdate& sequence,
                                                            const BankImageContents& project,
                                                            const DeviceSession::Pause& pause,
                                                            const std::function<bool()>& stop_asked);
