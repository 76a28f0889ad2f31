#pragma once

#include "project/bank_image_compile.h"

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

struct Workspace;

// bank.bin could not be written; what() names the file, code() is the system's reason.
class BankWriteError : public std::runtime_error {
public:
    BankWriteError(const std::string& path, std::error_code code)
        : std::runtime_error("Error! Cannot write file " + path), path_(path), code_(code)
    {
    }
    const std::string& path() const { return path_; }
    std::error_code code() const { return code_; }

private:
    std::string path_;
    std::error_code code_;
};

// Compiles a project's three files into the device configuration image and writes it.
class BankImageBuilder {
public:
    // Builds from the workspace's RPDOs_File, TPDOs_File and ParGen_File.
    void Build_Bank_Image(const Workspace& ws);
    // Builds from the files as they are on disk (compile_bank_image). Raises BankBuildError; the
    // image held before is then kept unchanged.
    void Build_Bank_Image(const std::string& rpdos_file, const std::string& tpdos_file, const std::string& pargen_file);

    // Writes the image to the project's bin/bank.bin; raises std::invalid_argument when no
    // project is current.
    void Write_Bank_File(const Workspace& ws) const;
    // Writes the image as PROJECT_DIR/bin/bank.bin, but only inside the project's own folder:
    // raises ProjectWriteRefused (project/project_write_place.h) when the folder or its bin is
    // a link or no folder, BankWriteError when the file cannot be written.
    void Write_Project_Image(const std::string& project_dir) const;
    // Replaces the file atomically, so a failed write leaves the old image whole. Raises
    // BankWriteError.
    void Write_Bank_File(const std::string& path) const;

    // The current image: the first Bank_Len bytes of Bank_Image.
    std::span<const std::uint8_t> image() const;
    std::int32_t length() const { return Bank_Len; }
    // The COB-IDs of the current image's receive and transmit entries as the files wrote them,
    // in image order (empty before the first build).
    const std::vector<std::string>& receive_cob_ids() const { return receive_cob_ids_; }
    const std::vector<std::string>& transmit_cob_ids() const { return transmit_cob_ids_; }

private:
    std::vector<std::uint8_t> Bank_Image; // grows with the tables; no fixed limit
    std::int32_t Bank_Len = 0;
    std::vector<std::string> receive_cob_ids_;
    std::vector<std::string> transmit_cob_ids_;
};
