#pragma once

#include "project/comm_param_table.h"
#include "project/project_layout.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

// The layout of bank.bin: a header of three little-endian 32-bit offsets (receive entries,
// transmit entries, parameter block), 3-byte PDO entries (16-bit COB-ID, 8-bit Dimension),
// then, when the project has communication parameters, a parameter block.
namespace bank_format {
inline constexpr std::size_t Header_Size = 12;
inline constexpr std::size_t Entry_Size = 3;
// The parameters (Comm_Param_Table), then the numbers of receive and transmit entries.
inline constexpr std::size_t RPDO_Count_Offset = Comm_Param_Bytes;
inline constexpr std::size_t TPDO_Count_Offset = Comm_Param_Bytes + 1;
inline constexpr std::size_t Param_Block_Size = Comm_Param_Bytes + 2;
// No project gives a larger image: its XML files are read up to 64 MiB each, and an entry takes
// at least 41 bytes of XML (<a COB-ID="0" Dimension="0" Mnemonic=""/>: the three attributes are
// required, and apart) for its 3 bytes of image, so two tables fill at most about 9.4 MiB.
// The builder refuses to go beyond it and readers of images read no more than this.
inline constexpr std::size_t Max_Image_Size = 16u << 20;
// The converter's configuration section, which the image is written into: no converter holds a
// larger image.
inline constexpr std::size_t Section_Size = section_size(Configuration_Section);
} // namespace bank_format

struct BankEntry {
    std::uint16_t COB_ID = 0;
    std::uint8_t Dimension = 0;
    bool operator==(const BankEntry&) const = default;
};

struct BankImageContents {
    std::uint32_t RPDO_Offset = 0;
    std::uint32_t TPDO_Offset = 0;
    std::uint32_t Param_Offset = 0;
    std::vector<BankEntry> receive;
    std::vector<BankEntry> transmit;
    std::optional<BankParams> params; // absent when the image ends after the entries
};

// An image whose header does not describe its length.
class BankImageDamaged : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The image's header: where the receive entries, the transmit entries and the parameter block
// begin.
struct BankHeader {
    std::uint32_t RPDO_Offset = 0;
    std::uint32_t TPDO_Offset = 0;
    std::uint32_t Param_Offset = 0;
};

// The header at the start of bytes, which must hold at least Header_Size.
BankHeader read_bank_header(std::span<const std::uint8_t> bytes);

// Which rule of the layout the header breaks, in words ("the receive entries do not start at
// the end of the header"), or nothing when its offsets describe whole entries in order.
std::optional<std::string> bank_header_fault(const BankHeader& header);

// The image of these tables and, when the project has them, these parameters: the header, the
// entries, the parameter block with its counts set from the tables (their low 8 bits).
std::vector<std::uint8_t> encode_bank_image(std::span<const BankEntry> receive, std::span<const BankEntry> transmit,
                                            const std::optional<BankParams>& params);

// The fields of a parameter block: the Param_Block_Size bytes at the start of block, which must
// hold that many.
BankParams decode_param_block(std::span<const std::uint8_t> block);

// Takes an image apart. Raises BankImageDamaged, saying what does not fit, when the offsets
// are out of order, do not mark whole entries, or do not match the image's length, or when
// the counts of the parameter block disagree with the entries.
BankImageContents decode_bank_image(std::span<const std::uint8_t> image);
