#include "updater/sequence/device_image.h"

#include "project/bank_image_unpack.h"
#include "updater/transfer/memory_map.h"
#include "updater/transfer/tarm_ser.h"

#include <span>
#include <utility>
#include <vector>

namespace {

constexpr std::uint8_t configuration_section = 1;
constexpr std::chrono::milliseconds step{10};

} // namespace

SectionReader::SectionReader(Tarm_SER& worker, Pause pause, std::function<bool()> stop_asked)
    : worker_(worker), pause_(std::move(pause)), stop_asked_(std::move(stop_asked))
{
}

bool SectionReader::read(std::uint32_t length, std::string& bytes)
{
    if (worker_.read_mem_prg(configuration_section, static_cast<std::int32_t>(length)) != 1) {
        failure_.kind = RunFailure::Kind::file_refused;
        failure_.section = configuration_section;
        return false;
    }
    while (worker_.stato.load(std::memory_order_acquire) != Tarm_SER::idle) {
        if (stop_asked_()) {
            worker_.stop(); // after the block on the line; nothing is written to the device
            interrupted_ = true;
            return false;
        }
        pause_(step);
    }
    if (worker_.indice_memoria.load() < worker_.indice_memoria_end.load()) {
        failure_.kind = RunFailure::Kind::transfer;
        failure_.section = configuration_section;
        failure_.reading = true;
        failure_.link = worker_.last_failure();
        failure_.error = worker_.failure_error();
        failure_.address = worker_.indice_memoria.load();
        return false;
    }
    const std::vector<std::uint8_t>& back = worker_.read_back();
    bytes.assign(back.begin(), back.end());
    return true;
}

std::optional<DeviceImage> read_device_image(SectionReader& reader, std::string bytes)
{
    // The header tells how much to read: one block holds it, and usually the whole image; a
    // parameter block may follow the tables.
    if (bytes.size() < bank_format::Header_Size && !reader.read(block_size, bytes))
        return std::nullopt;
    const auto as_bytes
        = [](const std::string& b) { return std::span(reinterpret_cast<const std::uint8_t*>(b.data()), b.size()); };
    if (bytes.size() < bank_format::Header_Size)
        throw BankImageDamaged("the section gave " + std::to_string(bytes.size()) + " bytes, fewer than the "
                               + std::to_string(bank_format::Header_Size) + "-byte header");
    const std::size_t reach = bank_image_reach(as_bytes(bytes), section_size(program_sections[configuration_section]));
    if (reach > bytes.size() && !reader.read(static_cast<std::uint32_t>(reach), bytes))
        return std::nullopt;

    const std::span<const std::uint8_t> all = as_bytes(bytes);
    const BankImageLength found = bank_image_length(all);
    DeviceImage image;
    image.contents = decode_bank_image(all.first(found.bytes));
    image.bytes = bytes.substr(0, found.bytes);
    image.notes = found.notes;
    if (!found.notes.empty() && std::size_t{found.bytes} + bank_format::Param_Block_Size <= all.size())
        image.untaken_params = decode_param_block(all.subspan(found.bytes, bank_format::Param_Block_Size));
    return image;
}
