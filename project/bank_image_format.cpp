/*
 * Builds and takes apart the device image. encode_bank_image writes a 12-byte header of three
 * little-endian offsets, then the 3-byte receive and transmit entries, then an optional parameter
 * block laid out by Comm_Param_Table. decode_bank_image checks the header with bank_header_fault
 * before it reads anything past the header. It then takes only an image that ends exactly at the
 * parameter offset or one block after it, so no entry is read past the end. Every fault raises
 * BankImageDamaged, with the reason in words.
 */
#include "project/bank_image_format.h"

#include "project/little_endian.h"

#include <string>

namespace {

// The caller's offsets have already passed bank_header_fault and the length check, so to - from is
// a whole number of entries and the loop stops exactly at to.
std::vector<BankEntry> entries(std::span<const std::uint8_t> b, std::size_t from, std::size_t to)
{
    std::vector<BankEntry> result;
    result.reserve((to - from) / bank_format::Entry_Size);
    for (std::size_t at = from; at < to; at += bank_format::Entry_Size)
        result.push_back({le16_at(b, at), b[at + 2]});
    return result;
}

[[noreturn]] void damaged(const std::string& why) { throw BankImageDamaged(why); }

} // namespace

BankHeader read_bank_header(std::span<const std::uint8_t> bytes)
{
    return {le32_at(bytes, 0), le32_at(bytes, 4), le32_at(bytes, 8)};
}

std::optional<std::string> bank_header_fault(const BankHeader& h)
{
    using namespace bank_format;
    if (h.RPDO_Offset != Header_Size)
        return "the receive entries do not start at the end of the header";
    // Order is checked before the difference is taken, so the unsigned subtraction cannot wrap.
    if (h.TPDO_Offset < h.RPDO_Offset || (h.TPDO_Offset - h.RPDO_Offset) % Entry_Size != 0)
        return "the transmit offset does not follow whole receive entries";
    if (h.Param_Offset < h.TPDO_Offset || (h.Param_Offset - h.TPDO_Offset) % Entry_Size != 0)
        return "the parameter offset does not follow whole transmit entries";
    return std::nullopt;
}

std::vector<std::uint8_t> encode_bank_image(std::span<const BankEntry> receive, std::span<const BankEntry> transmit,
                                            const std::optional<BankParams>& params)
{
    using namespace bank_format;
    std::vector<std::uint8_t> out(Header_Size, 0);
    out.reserve(Header_Size + (receive.size() + transmit.size()) * Entry_Size + Param_Block_Size);
    const auto put_entries = [&out](std::span<const BankEntry> entries) {
        for (const BankEntry& e : entries) {
            put_le(out, e.COB_ID, 2);
            put_le(out, e.Dimension, 1);
        }
    };
    // Each offset is the output length at the moment its section begins: with 2 receive and 1
    // transmit entries, the header reads 12, 18, 21.
    put_le32_at(out, 0, static_cast<std::uint32_t>(out.size()));
    put_entries(receive);
    put_le32_at(out, 4, static_cast<std::uint32_t>(out.size()));
    put_entries(transmit);
    put_le32_at(out, 8, static_cast<std::uint32_t>(out.size()));
    if (params) {
        for (const CommParamRow& row : Comm_Param_Table)
            put_le(out, bank_value(*params, row), row.width);
        // The counts keep their low 8 bits; the offsets still give the true numbers.
        put_le(out, static_cast<std::uint32_t>(receive.size() & 0xFF), 1);
        put_le(out, static_cast<std::uint32_t>(transmit.size() & 0xFF), 1);
    }
    return out;
}

BankParams decode_param_block(std::span<const std::uint8_t> block)
{
    BankParams params;
    for (const CommParamRow& row : Comm_Param_Table)
        set_bank_value(params, row, le_at(block, row.offset, row.width));
    // The two counts sit at fixed offsets after the Comm_Param_Bytes of parameters, one byte each.
    params.RPDO_Count = block[bank_format::RPDO_Count_Offset];
    params.TPDO_Count = block[bank_format::TPDO_Count_Offset];
    return params;
}

BankImageContents decode_bank_image(std::span<const std::uint8_t> image)
{
    using namespace bank_format;
    const std::size_t size = image.size();
    if (size < Header_Size)
        damaged("the image has " + std::to_string(size) + " bytes, fewer than its " + std::to_string(Header_Size)
                + "-byte header");

    const BankHeader header = read_bank_header(image);
    if (const auto fault = bank_header_fault(header))
        damaged(*fault);
    BankImageContents c;
    c.RPDO_Offset = header.RPDO_Offset;
    c.TPDO_Offset = header.TPDO_Offset;
    c.Param_Offset = header.Param_Offset;
    // Widening to size_t keeps Param_Offset plus the block size from wrapping at 32 bits.
    if (size != c.Param_Offset && size != std::size_t{c.Param_Offset} + Param_Block_Size)
        damaged("the offsets do not fit the image's length of " + std::to_string(size) + " bytes");

    c.receive = entries(image, c.RPDO_Offset, c.TPDO_Offset);
    c.transmit = entries(image, c.TPDO_Offset, c.Param_Offset);

    if (size == c.Param_Offset)
        return c;

    const BankParams params = decode_param_block(image.subspan(c.Param_Offset));
    // Counts are compared modulo 256, as the encoder stores them: 300 receive entries need an
    // RPDO_Count of 44.
    if (params.RPDO_Count != (c.receive.size() & 0xFF) || params.TPDO_Count != (c.transmit.size() & 0xFF))
        damaged("the counts of the parameter block do not match the entries");
    c.params = params;
    return c;
}
