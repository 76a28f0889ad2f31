#include "project/bank_image_unpack.h"

#include "platform/message_text.h"
#include "platform/utf8_path.h"
#include "platform/xml_document.h"
#include "project/comm_param_table.h"
#include "project/par_gen_file.h"
#include "project/pdo_file.h"
#include "project/project_layout.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <utility>

namespace {

std::string hex_cob_id(std::uint16_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%03X", static_cast<unsigned>(value));
    return text;
}

// A field of a block as the editors keep it. A list index outside its list is stored as it is, so
// the image comes back the same, and the editor shows its default instead; a box byte other
// than 0 or 1 can only be ticked.
void unpack_field(const CommParamRow& row, std::uint32_t value, CommParams& params, std::vector<std::string>& notes)
{
    const std::string said = std::string(row.name) + " is " + std::to_string(value);
    switch (row.kind) {
    case CommParamKind::Number: params.*row.edit = std::to_string(value); break;
    case CommParamKind::List:
        if (value >= row.items.size())
            notes.push_back(said + ", outside its list: the editor shows the default in its place");
        params.*row.index = static_cast<int>(value);
        break;
    case CommParamKind::Box:
        if (value > 1)
            notes.push_back(said + ": the project holds it as ticked, and a build from it gives 1");
        params.*row.box = value != 0;
        break;
    }
}

// The fields of a block outside what the editors accept ("ID Device is 0, outside 1 to 127").
std::vector<std::string> fields_outside_editor_ranges(const BankParams& b)
{
    std::vector<std::string> outside;
    for (const CommParamRow& row : Comm_Param_Table) {
        const std::uint32_t value = bank_value(b, row);
        if (value < static_cast<std::uint32_t>(row.low) || value > static_cast<std::uint32_t>(row.high))
            outside.push_back(std::string(row.name) + " is " + std::to_string(value) + ", outside "
                              + std::to_string(row.low) + " to " + std::to_string(row.high));
    }
    return outside;
}

} // namespace

PdoEntry unpacked_row(const BankEntry& entry)
{
    return {hex_cob_id(entry.COB_ID), std::to_string(unsigned{entry.Dimension}), {}};
}

std::uint64_t unpacked_table_file_size(PdoDirection direction, const std::vector<BankEntry>& table)
{
    // As the writer prints them, without indentation: <RPDO><row COB-ID="0x181" Dimension="8"
    // Mnemonic=""/>...</RPDO>, or <RPDO/> for an empty table.
    const std::size_t root = pdo_root_name(direction).size();
    if (table.empty())
        return root + 3;
    const std::size_t per_row = 1 + pdo_xml::Row.size() + 1 + pdo_xml::COB_ID.size() + 4 + pdo_xml::Dimension.size() + 4
        + pdo_xml::Mnemonic.size() + 5;
    std::uint64_t bytes = 2 * root + 5;
    for (const BankEntry& entry : table) {
        const PdoEntry row = unpacked_row(entry);
        bytes += per_row + row.COB_ID.size() + row.Dimension.size();
    }
    return bytes;
}

std::optional<std::string> unpacked_project_unreadable(const UnpackedProject& project)
{
    for (const auto& [direction, table] :
         {std::pair{PdoDirection::Receive, &project.receive}, std::pair{PdoDirection::Transmit, &project.transmit}}) {
        const std::uint64_t bytes = unpacked_table_file_size(direction, *table);
        if (bytes > Max_Xml_File_Size)
            return std::string(direction == PdoDirection::Receive ? RPDOs_Xml : TPDOs_Xml) + " of its "
                + std::to_string(table->size()) + " entries would take " + std::to_string(bytes)
                + " bytes, more than the " + std::to_string(Max_Xml_File_Size)
                + " bytes the tool reads of a file: no project made from it could be read back";
    }
    return std::nullopt;
}

UnpackedProject unpack_bank_image(BankImageContents image)
{
    UnpackedProject p;
    p.receive = std::move(image.receive);
    p.transmit = std::move(image.transmit);
    if (p.receive.size() > Pdo_Grid_Rows || p.transmit.size() > Pdo_Grid_Rows)
        p.notes.push_back("a table holds more than " + std::to_string(Pdo_Grid_Rows)
                          + " entries: the editor shows the first " + std::to_string(Pdo_Grid_Rows));
    if (!image.params)
        return p;

    const BankParams& b = *image.params;
    CommParams c;
    for (const CommParamRow& row : Comm_Param_Table)
        unpack_field(row, bank_value(b, row), c, p.notes);
    p.params = c;
    return p;
}

BankImageLength bank_image_length(std::span<const std::uint8_t> section)
{
    using namespace bank_format;
    if (section.size() < Header_Size)
        throw BankImageDamaged("the section has " + std::to_string(section.size()) + " bytes, fewer than the "
                               + std::to_string(Header_Size) + "-byte header");
    const BankHeader header = read_bank_header(section);
    const std::uint32_t r = header.RPDO_Offset;
    const std::uint32_t t = header.TPDO_Offset;
    const std::uint32_t p = header.Param_Offset;
    if (bank_header_fault(header))
        throw BankImageDamaged("the header's offsets " + std::to_string(r) + ", " + std::to_string(t) + ", "
                               + std::to_string(p) + " do not describe an image");
    if (p > section.size())
        throw BankImageDamaged("the header's offsets reach beyond the " + std::to_string(section.size())
                               + " bytes of the section");
    const std::size_t receive = (t - r) / Entry_Size;
    const std::size_t transmit = (p - t) / Entry_Size;
    const std::size_t with_block = std::size_t{p} + Param_Block_Size;
    if (with_block > section.size())
        return {p, {}};
    const auto bytes = section.subspan(p, Param_Block_Size);
    const BankParams block = decode_param_block(bytes);
    if (block.RPDO_Count != (receive & 0xFF) || block.TPDO_Count != (transmit & 0xFF))
        return {p, {}};
    // An image without parameters is followed by erased or zeroed memory, whose count bytes
    // match tables of 0 (or 255) entries: twelve equal bytes are memory, not a block.
    if (std::all_of(bytes.begin(), bytes.end(), [first = bytes[0]](std::uint8_t b) { return b == first; })
        && (bytes[0] == 0x00 || bytes[0] == 0xFF)) {
        char fill[8];
        std::snprintf(fill, sizeof fill, "0x%02X", unsigned{bytes[0]});
        return {p,
                {"the " + std::to_string(Param_Block_Size) + " bytes after the tables are all " + fill
                 + ", memory without a parameter block in it: taken as no parameter block"}};
    }
    // Counts that match the tables make the bytes the image's own block, which the converter
    // takes; values no editor accepts (saved from a hand-made ParGen.xml) are kept and named.
    const std::vector<std::string> outside = fields_outside_editor_ranges(block);
    if (outside.empty())
        return {with_block, {}};
    return {with_block,
            {"the parameter block holds values the editors do not accept, kept as they are: " + word_list(outside)}};
}

std::size_t bank_image_reach(std::span<const std::uint8_t> section_start, std::size_t section_size)
{
    using namespace bank_format;
    if (section_start.size() < Header_Size)
        return Header_Size;
    const std::size_t p = read_bank_header(section_start).Param_Offset;
    return p < section_size ? std::min(p + Param_Block_Size, section_size) : Header_Size;
}

void write_unpacked_project(const std::string& folder, const UnpackedProject& project)
{
    const auto write_table = [&folder](const char* name, PdoDirection direction, const std::vector<BankEntry>& table) {
        write_pdo_file(project_file(folder, name), direction, table.size(),
                       [&table](std::size_t i) { return unpacked_row(table[i]); });
    };
    write_table(RPDOs_Xml, PdoDirection::Receive, project.receive);
    write_table(TPDOs_Xml, PdoDirection::Transmit, project.transmit);
    const std::string par_gen = project_file(folder, ParGen_Xml);
    if (project.params) {
        write_par_gen_file(par_gen, *project.params);
    } else if (std::filesystem::exists(utf8_path(par_gen))) {
        // A ParGen.xml left from before would give the rebuilt image a block it never had.
        std::filesystem::remove(utf8_path(par_gen));
    }
}
