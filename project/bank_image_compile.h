#pragma once

#include "project/comm_param_table.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A build that cannot complete: a file that does not load, a PDO entry without its COB-ID or
// Dimension, or one whose value is not an integer text. The message names the file.
class BankBuildError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the image stores for a parameter whose element in ParGen.xml holds text (nothing when the
// element is absent or holds no readable text): its default when there is no integer text, then
// the low bits its field has room for.
std::uint32_t compiled_param_value(const CommParamRow& row, const std::optional<std::string>& text);

// The device configuration image a project's three files give, and the COB-IDs of its receive
// and transmit entries as the files wrote them, in image order.
struct CompiledBankImage {
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> receive_cob_ids;
    std::vector<std::string> transmit_cob_ids;
};

// Compiles the files as they are on disk: every entry of the PDO files, however many; a missing
// file gives no entries (PDO files) or no parameter block (ParGen.xml); a parameter that is
// absent or not an integer text takes its default. Reads nothing else, so the image builder and
// brevolt-update (which checks that bin/bank.bin is what the files give now) compile alike.
// Raises BankBuildError.
CompiledBankImage compile_bank_image(const std::string& rpdos_file, const std::string& tpdos_file,
                                     const std::string& pargen_file);
