/*
 * Finds the configuration image at the start of the device's section from bytes already read. It
 * reads the section again through the session when those bytes are shorter than a header, or
 * shorter than the header says the image reaches. The decoded image is cut at its found length,
 * and a parameter block that follows but was not taken is decoded on its own.
 */
#include "updater/sequence/device_image.h"

#include "project/bank_image_unpack.h"
#include "updater/transfer/memory_map.h"

#include <span>
#include <utility>
#include <vector>

std::optional<DeviceImage> read_device_image(DeviceSession& session, const DeviceSession::Pause& pause,
                                             const std::function<bool()>& stop_asked, std::string bytes)
{
    const auto read = [&](std::uint32_t length) {
        std::vector<std::uint8_t> got;
        if (!session.read_section(Configuration_Section.number, length, got, pause, stop_asked))
            return false;
        // Each read takes the section from its start, so its bytes replace what was held rather
        // than adding to it.
        bytes.assign(got.begin(), got.end());
        return true;
    };
    // The header tells how much to read: one block holds it, and usually the whole image; a
    // parameter block may follow the tables.
    if (bytes.size() < bank_format::Header_Size && !read(block_size))
        return std::nullopt;
    const auto as_bytes
        = [](const std::string& b) { return std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()); };
    if (bytes.size() < bank_format::Header_Size)
        throw BankImageDamaged("the section gave " + std::to_string(bytes.size()) + " bytes, fewer than the "
                               + std::to_string(bank_format::Header_Size) + "-byte header");
    const std::size_t reach = bank_image_reach(as_bytes(bytes), section_size(Configuration_Section));
    if (reach > bytes.size() && !read(static_cast<std::uint32_t>(reach)))
        return std::nullopt;

    const std::span<const std::uint8_t> all = as_bytes(bytes);
    const BankImageLength found = bank_image_length(all);
    DeviceImage image;
    image.contents = decode_bank_image(all.first(found.bytes));
    image.bytes = bytes.substr(0, found.bytes);
    image.notes = found.notes;
    // This happens only when notes report something after the tables and a whole parameter block
    // fits within what was read.
    if (!found.notes.empty() && std::size_t{found.bytes} + bank_format::Param_Block_Size <= all.size())
        image.untaken_params = decode_param_block(all.subspan(found.bytes, bank_format::Param_Block_Size));
    return image;
}
