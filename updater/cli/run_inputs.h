#pragma once

#include "platform/cause.h"
#include "platform/output_file.h"
#include "project/bank_image_format.h"
#include "project/config_diff.h"
#include "updater/cli/flash_command.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A file to write into a device, read whole before the first frame.
struct InputFile {
    std::string path; // as the user named it
    std::vector<std::uint8_t> bytes; // what is written and compared
    std::string sha256; // of the bytes, in lower-case hexadecimal
};

// Why the inputs cannot be used, and the cause it is told by.
struct InputProblem {
    Cause cause = Cause::file_unusable;
    std::string why;
    // For a stale image: what differs, the image's value as a, the files' as b.
    std::optional<std::vector<ConfigDifference>> differences = {};
};

// The inputs of flash and verify, read and checked into memory before any device is contacted,
// so that every device gets and is compared with exactly the bytes that were checked, whatever
// happens to the user's files meanwhile; nothing is written beside them or anywhere else, so no
// folder of the user's needs to be writable.
class RunInputs {
public:
    // Returns the reason the inputs cannot be used, or nothing. An image that is not what the
    // project's files give now is refused (stale_image), or, with --image-as-is, named in
    // warnings.
    std::optional<InputProblem> prepare(const FlashOptions& options, std::vector<std::string>& warnings);

    // Every file the run reads, which what it writes may never overwrite.
    std::vector<OutputFile::Input> files_read(const FlashOptions& options) const;

    std::optional<InputFile> firmware;
    std::optional<InputFile> image;
    // What the image holds, decoded: a configuration mismatch is named against it.
    std::optional<BankImageContents> configuration;

private:
    // The image read against what the project's files give now.
    std::optional<InputProblem> check_against_files(const FlashOptions& options,
                                                    std::vector<std::string>& warnings) const;
};
