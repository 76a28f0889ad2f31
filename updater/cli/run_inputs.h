#pragma once

#include "platform/private_folder.h"
#include "project/bank_image_format.h"
#include "updater/cli/flash_command.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A file to write into a device, read whole before the first frame.
struct InputFile {
    std::string path; // as the user named it
    std::string copy; // the private copy that is written and compared
    std::uint64_t size = 0;
    std::string sha256; // of the bytes, in lower-case hexadecimal
};

// The inputs of flash and verify, read, checked and copied into a private folder of this run
// before any device is contacted, so that every device gets and is compared with exactly the
// bytes that were checked, whatever happens to the user's files meanwhile, and no folder of the
// user's needs to be writable. The folder goes with this, with the copies (the read-backs are
// kept in memory).
class RunInputs {
public:
    RunInputs() = default;
    ~RunInputs();
    RunInputs(const RunInputs&) = delete;
    RunInputs& operator=(const RunInputs&) = delete;

    // Returns the reason the inputs cannot be used, or nothing; warnings (an image older than
    // its project's files) are added to warnings.
    std::optional<std::string> prepare(const FlashOptions& options, std::vector<std::string>& warnings);

    std::optional<InputFile> firmware;
    std::optional<InputFile> image;
    // What the image holds, decoded: a configuration mismatch is named against it.
    std::optional<BankImageContents> configuration;
    // The private folder (mode 0700) holding the copies.
    const std::string& folder() const { return folder_->path(); }

private:
    std::optional<std::string> take(const std::string& path, const char* what, std::uint32_t section_bytes,
                                    const char* copy_name, std::optional<InputFile>& into, std::string& bytes);
    std::optional<PrivateFolder> folder_;
};
