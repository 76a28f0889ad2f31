/*
 * Builds the converter's PDO rows from a parsed data sheet. eds_pdo_table checks communication
 * objects 0 to 511 of the device's opposite kind of PDO and passes every one that has a section to
 * pdo_row. pdo_row reads the COB-ID from sub 1 and the mapping entries, and returns either a
 * PdoEntry or the sentence that explains why the PDO is left out. Rows that do not fit the grid
 * are named together in one closing note. read_eds_pdo_tables reads and parses the file, builds
 * both tables and adds the path to any EdsFileError. eds_import_message turns one table into the
 * dialog text.
 */
#include "project/eds_pdo_import.h"

#include "platform/message_text.h"
#include "platform/regular_file.h"
#include "project/eds_file.h"

#include <cstdint>
#include <cstdio>
#include <optional>

namespace {

// PDOs a device may have of each kind: 1400h-15FFh, 1800h-19FFh.
constexpr unsigned Pdo_Numbers = 512;
// Objects a mapping may hold, and the bits of a CAN frame's data.
constexpr std::uint32_t Max_Mapped_Objects = 64;
// A mapping's lengths are in bits; the total is checked against this before it is turned into
// bytes.
constexpr std::uint32_t Frame_Bits = 64;
// The data types' own indexes, which a mapping uses as dummies: bits sent and not meant.
constexpr std::uint16_t First_Dummy = 0x0001;
constexpr std::uint16_t Last_Dummy = 0x0007;

// COB-ID layout: bit 31 marks the PDO invalid, bit 29 marks an extended frame, and the low 29 bits
// hold the identifier, of which an 11-bit one reaches 0x7FF at most.
constexpr std::uint32_t Cob_Id_Invalid = 1u << 31;
constexpr std::uint32_t Cob_Id_Extended = 1u << 29;
constexpr std::uint32_t Cob_Id_Bits = 0x1FFFFFFF;
constexpr std::uint32_t Standard_Id_Max = 0x7FF;

std::string hex(std::uint32_t value, int digits)
{
    char text[16];
    // The width pads with zeros and never cuts, so hex(0x181, 4) is "0181" and hex(0xA, 1) is "A";
    // 16 bytes hold the eight digits of any 32-bit value.
    std::snprintf(text, sizeof text, "%0*X", digits, static_cast<unsigned>(value));
    return text;
}

// Gives names such as "1A00sub1", which object_section matches whatever case and leading zeros the
// file itself uses.
std::string sub_name(std::uint16_t index, std::uint32_t sub) { return hex(index, 4) + "sub" + hex(sub, 1); }

// What the user may type in a cell: text without line breaks, tabs or other control characters,
// in UTF-8. Data sheets are meant to be ASCII, but many are written in Latin-1 ("°C", "Drehzahl
// ändern"): a byte that is no UTF-8 is taken as the Latin-1 character it is there.
std::string cell_text(std::string_view name)
{
    std::string text;
    while (!name.empty()) {
        const auto byte = static_cast<unsigned char>(name.front());
        std::uint32_t code = 0;
        const std::size_t length = utf8_length(name, code);
        // Every control byte becomes exactly one space, so a name can never break a grid cell over
        // several lines.
        if (byte < 0x20 || byte == 0x7F || (length == 0 && byte < 0xA0)) { // a control, C1 ones too
            text += ' ';
            name.remove_prefix(1);
        } else if (length == 2 && code >= 0x80 && code < 0xA0) { // a C1 control written in UTF-8
            text += ' ';
            name.remove_prefix(length);
        } else if (length == 0) {
            // A lone byte from 0xA0 to 0xFF is re-encoded as its Latin-1 character: 0xB0 becomes
            // C2 B0 ("°") and 0xE4 becomes C3 A4 ("ä").
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
            name.remove_prefix(1);
        } else {
            text += name.substr(0, length);
            name.remove_prefix(length);
        }
    }
    return text;
}

// A mapped object's name: its sub-object's ParameterName, else its object's, else its number.
std::string mapped_name(const EdsFile& file, std::uint16_t index, std::uint8_t sub)
{
    // For sub 0 the object itself ("6041") is tried first and then "6041sub0".
    const std::string* section = file.object_section(index, sub == 0 ? std::nullopt : std::optional(sub));
    if (!section && sub == 0)
        section = file.object_section(index, std::uint8_t{0});
    if (section)
        if (const EdsValue* name = file.value(*section, "ParameterName"); name && !name->text.empty())
            return cell_text(name->text);
    // When the sub-object has no name, the object's name is followed by the sub-index in hex, for
    // example "Outputs 2"; when neither has a name, "6000sub2" is used.
    if (const std::string* object = file.object_section(index, std::nullopt))
        if (const EdsValue* name = file.value(*object, "ParameterName"); name && !name->text.empty())
            return cell_text(name->text) + " " + hex(sub, 1);
    return sub_name(index, sub);
}

struct PdoKind {
    const char* name; // as the device's documentation names them
    std::uint16_t communication; // the first PDO's communication parameters
    std::uint16_t mapping; // the first PDO's mapping
    // The converter's transmit table starts at 1, so a device receive PDO with COB-ID 0 is left
    // out.
    std::uint32_t first_cob_id; // the lowest the converter's table takes
};
constexpr PdoKind Device_Transmit{"TPDO", 0x1800, 0x1A00, 0};
constexpr PdoKind Device_Receive{"RPDO", 0x1400, 0x1600, 1};

// One PDO's row, or why it is left out.
struct PdoRow {
    std::optional<PdoEntry> entry;
    std::string left_out;
};

PdoRow pdo_row(const EdsFile& file, const PdoKind& kind, unsigned number, unsigned node_id)
{
    // number counts from 0 while the message counts from 1: TPDO 1 is 1800h and its mapping is
    // 1A00h.
    const auto communication = static_cast<std::uint16_t>(kind.communication + number);
    const auto mapping_index = static_cast<std::uint16_t>(kind.mapping + number);
    const std::string pdo = "the device's " + std::string(kind.name) + " " + std::to_string(number + 1) + " ("
        + hex(communication, 4) + "h)";
    const auto skip = [&pdo](const std::string& why) { return PdoRow{std::nullopt, pdo + " " + why + ": left out"}; };

    const std::string* cob_section = file.object_section(communication, std::uint8_t{1});
    const EdsValue* cob_value = cob_section ? file.object_value(*cob_section) : nullptr;
    if (!cob_value) {
        const std::string* object = file.object_section(communication, std::nullopt);
        // The message distinguishes the compact form from a COB-ID that is simply absent, because
        // the compact form writes its values without sub-object sections.
        if (object && file.value(*object, "CompactSubObj"))
            return skip("writes its sub-objects in the compact form (CompactSubObj), which gives no COB-ID");
        return skip("has no COB-ID (no ParameterValue or DefaultValue in [" + sub_name(communication, 1) + "])");
    }
    // A value that is no number raises EdsFileError and stops the whole import; it does not just
    // drop this PDO.
    const std::uint32_t cob_id = eds_number(*cob_value, node_id, "the COB-ID of " + pdo);
    if (cob_id & Cob_Id_Invalid)
        return skip("is marked invalid (bit 31 of its COB-ID 0x" + hex(cob_id, 8) + " is set)");
    // The test uses all 29 identifier bits, so both 0x20000181 (bit 29 set) and 0x00000900 (beyond
    // 0x7FF) are skipped; bit 30 is not tested.
    if ((cob_id & Cob_Id_Extended) || (cob_id & Cob_Id_Bits) > Standard_Id_Max)
        return skip("uses the 29-bit identifier 0x" + hex(cob_id & Cob_Id_Bits, 8)
                    + "; the converter takes 11-bit identifiers only");
    if (cob_id < kind.first_cob_id)
        return skip("has COB-ID " + hex_cob_id(cob_id) + ", which the transmit table does not take (it starts at "
                    + hex_cob_id(kind.first_cob_id) + ")");

    const std::string* count_section = file.object_section(mapping_index, std::uint8_t{0});
    const EdsValue* count_value = count_section ? file.object_value(*count_section) : nullptr;
    if (!count_value)
        return skip("has no mapping (no ParameterValue or DefaultValue in [" + sub_name(mapping_index, 0) + "])");
    const std::uint32_t count = eds_number(*count_value, node_id, "the number of objects " + pdo + " maps");
    // A count of 0 passes this test and is refused later as "maps no data".
    if (count > Max_Mapped_Objects)
        return skip("maps " + std::to_string(count) + " objects by its mapping " + hex(mapping_index, 4)
                    + "h, more than the " + std::to_string(Max_Mapped_Objects) + " a PDO can map");

    std::uint32_t bits = 0;
    std::string mnemonic;
    for (std::uint32_t sub = 1; sub <= count; ++sub) {
        const std::string* entry_section = file.object_section(mapping_index, static_cast<std::uint8_t>(sub));
        const EdsValue* entry_value = entry_section ? file.object_value(*entry_section) : nullptr;
        if (!entry_value)
            return skip("maps " + std::to_string(count) + " objects, but [" + sub_name(mapping_index, sub)
                        + "] gives no ParameterValue or DefaultValue");
        const std::uint32_t entry
            = eds_number(*entry_value, node_id, "mapping entry " + std::to_string(sub) + " of " + pdo);
        // Each entry is index << 16 | sub << 8 | length in bits: 0x60410010 is 6041h sub 0, 16
        // bits.
        const auto index = static_cast<std::uint16_t>(entry >> 16);
        const auto sub_index = static_cast<std::uint8_t>(entry >> 8);
        // Dummy lengths are added before the dummy is skipped, so they use frame space without
        // adding a name. At most 64 entries of at most 255 bits keep the sum far inside 32 bits.
        bits += entry & 0xFF;
        if (index >= First_Dummy && index <= Last_Dummy)
            continue;
        if (!mnemonic.empty())
            mnemonic += ", ";
        mnemonic += mapped_name(file, index, sub_index);
    }
    // Example: entries 0x60410010 and 0x60640020 give 48 bits, which makes the Dimension "6".
    if (bits == 0)
        return skip("maps no data");
    if (bits % 8 != 0)
        return skip("maps " + std::to_string(bits) + " bits, not a whole number of bytes");
    if (bits > Frame_Bits)
        return skip("maps " + std::to_string(bits / 8) + " bytes, more than the 8 of a CAN frame");
    return PdoRow{PdoEntry{hex_cob_id(cob_id), std::to_string(bits / 8), mnemonic}, {}};
}

} // namespace

EdsPdoTable eds_pdo_table(const EdsFile& file, PdoDirection converter_direction, unsigned node_id)
{
    // What the device transmits the converter receives.
    const PdoKind& kind = converter_direction == PdoDirection::Receive ? Device_Transmit : Device_Receive;
    EdsPdoTable table;
    std::vector<std::string> past_the_grid;
    for (unsigned number = 0; number < Pdo_Numbers; ++number) {
        const auto communication = static_cast<std::uint16_t>(kind.communication + number);
        // A PDO number with neither its object nor its sub 1 in the file is one the device does
        // not have, so it is not listed as left out either.
        if (!file.object_section(communication, std::nullopt) && !file.object_section(communication, std::uint8_t{1}))
            continue;
        PdoRow row = pdo_row(file, kind, number, node_id);
        // Rows go to the grid in PDO order until it is full; later usable PDOs are only collected
        // by name for the closing note.
        if (!row.entry)
            table.left_out.push_back(row.left_out);
        else if (table.rows.size() < Pdo_Grid_Rows)
            table.rows.push_back(*row.entry);
        else
            past_the_grid.push_back(std::string(kind.name) + " " + std::to_string(number + 1) + " ("
                                    + hex(communication, 4) + "h)");
    }
    // Overflow starts only once the grid is full, so the usable count is the grid size plus the
    // overflow.
    if (!past_the_grid.empty()) {
        table.left_out.push_back("the table holds " + std::to_string(Pdo_Grid_Rows) + " rows: of the device's "
                                 + std::to_string(Pdo_Grid_Rows + past_the_grid.size()) + " usable " + kind.name
                                 + "s the first " + std::to_string(Pdo_Grid_Rows) + " are taken, "
                                 + word_list(past_the_grid) + (past_the_grid.size() == 1 ? " is" : " are")
                                 + " left out");
    }
    return table;
}

EdsPdoTables read_eds_pdo_tables(const std::string& path, unsigned node_id)
{
    const std::string text = read_regular_file(path, Eds_File_Max_Bytes);
    // Both parsing and the eds_number calls inside the table building run in this try, so a bad
    // line from either step is reported as PATH:LINE.
    try {
        const EdsFile file = EdsFile::parse(text);
        return {eds_pdo_table(file, PdoDirection::Receive, node_id),
                eds_pdo_table(file, PdoDirection::Transmit, node_id)};
    } catch (const EdsFileError& e) {
        throw EdsFileInputError(path + ":" + std::to_string(e.line()) + ": " + e.why());
    }
}

std::string eds_import_message(const std::string& path, PdoDirection converter_direction, const EdsPdoTable& table)
{
    // The converter's receive table is filled from the device's transmit PDOs, and it is the one
    // that RPDOs.xml stores.
    const bool receive = converter_direction == PdoDirection::Receive;
    const std::string device_pdos = receive ? "transmit PDOs" : "receive PDOs";
    const std::size_t n = table.rows.size();
    std::string text = "The grid now holds " + std::to_string(n) + (n == 1 ? " row" : " rows") + " from the "
        + device_pdos + " of " + path + "; the rows it held before are replaced. OK saves the table, Cancel keeps "
        + (receive ? "RPDOs.xml" : "TPDOs.xml") + " as it was.";
    // Each reason goes on its own "- " line below one heading, and the heading is added only when
    // there is at least one reason.
    if (!table.left_out.empty()) {
        text += "\n\nLeft out:";
        for (const std::string& why : table.left_out)
            text += "\n- " + why;
    }
    return text;
}
