#include "project/bank_image_format.h"

#include <string>

namespace {

std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16
        | std::uint32_t{b[at + 3]} << 24;
}

std::uint16_t u16_at(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

std::vector<BankEntry> entries(std::span<const std::uint8_t> b, std::size_t from, std::size_t to)
{
    std::vector<BankEntry> result;
    result.reserve((to - from) / bank_format::Entry_Size);
    for (std::size_t at = from; at < to; at += bank_format::Entry_Size)
        result.push_back({u16_at(b, at), b[at + 2]});
    return result;
}

[[noreturn]] void damaged(const std::string& why) { throw BankImageDamaged(why); }

} // namespace

BankParams decode_param_block(std::span<const std::uint8_t> block)
{
    BankParams params;
    params.CANopen_ID = block[0];
    params.CANopen_Baud = block[1];
    params.CANopen_Set_Ope = block[2];
    params.CANopen_Set_Ope_Net = block[3];
    params.CANopen_Delay = block[4];
    params.CANopen_SDO_TO = u16_at(block, 5);
    params.Serial_Serial = block[7];
    params.Serial_Baud = block[8];
    params.Serial_Par = block[9];
    params.RPDO_Count = block[10];
    params.TPDO_Count = block[11];
    return params;
}

BankImageContents decode_bank_image(std::span<const std::uint8_t> image)
{
    using namespace bank_format;
    const std::size_t size = image.size();
    if (size < Header_Size)
        damaged("the image has " + std::to_string(size) + " bytes, fewer than its " + std::to_string(Header_Size)
                + "-byte header");

    BankImageContents c;
    c.RPDO_Offset = u32_at(image, 0);
    c.TPDO_Offset = u32_at(image, 4);
    c.Param_Offset = u32_at(image, 8);

    if (c.RPDO_Offset != Header_Size)
        damaged("the receive entries do not start at the end of the header");
    if (c.TPDO_Offset < c.RPDO_Offset || (c.TPDO_Offset - c.RPDO_Offset) % Entry_Size != 0)
        damaged("the transmit offset does not follow whole receive entries");
    if (c.Param_Offset < c.TPDO_Offset || (c.Param_Offset - c.TPDO_Offset) % Entry_Size != 0)
        damaged("the parameter offset does not follow whole transmit entries");
    if (size != c.Param_Offset && size != std::size_t{c.Param_Offset} + Param_Block_Size)
        damaged("the offsets do not fit the image's length of " + std::to_string(size) + " bytes");

    c.receive = entries(image, c.RPDO_Offset, c.TPDO_Offset);
    c.transmit = entries(image, c.TPDO_Offset, c.Param_Offset);

    if (size == c.Param_Offset)
        return c;

    const BankParams params = decode_param_block(image.subspan(c.Param_Offset));
    if (params.RPDO_Count != (c.receive.size() & 0xFF) || params.TPDO_Count != (c.transmit.size() & 0xFF))
        damaged("the counts of the parameter block do not match the entries");
    c.params = params;
    return c;
}
