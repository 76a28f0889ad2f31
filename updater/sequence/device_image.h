#pragma once

#include "project/bank_image_format.h"
#include "updater/sequence/failure_cause.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class Tarm_SER;

// Reads from the start of a device's configuration section, through the worker of a device
// that answered its marker check, each read into a file of its own. Nothing is written to the
// device.
class SectionReader {
public:
    using Pause = std::function<void(std::chrono::milliseconds)>;
    // stop_asked is polled while a read runs; when it says yes the worker stops after the block
    // on the line.
    SectionReader(Tarm_SER& worker, Pause pause, std::function<bool()> stop_asked);

    // The first length bytes of the section, in whole blocks, into bytes. False when the device
    // did not give them all (failure() says why) or a stop was asked for (interrupted()).
    bool read(std::uint32_t length, std::string& bytes);

    const RunFailure& failure() const { return failure_; }
    bool interrupted() const { return interrupted_; }

private:
    Tarm_SER& worker_;
    Pause pause_;
    std::function<bool()> stop_asked_;
    RunFailure failure_;
    bool interrupted_ = false;
};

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
// read); more is read when the image's header says it reaches further. Nothing when a read
// ended short (the reader says why). Raises BankImageDamaged when the section holds no image.
std::optional<DeviceImage> read_device_image(SectionReader& reader, std::string section_start);
