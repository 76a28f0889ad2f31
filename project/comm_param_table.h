#pragma once

#include "project/comm_params.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

// The items of the four fixed lists. The index is what ParGen.xml stores and what the
// device image carries.
inline constexpr std::array<std::string_view, 8> CANopen_Baud_Items{"20K",  "50K",  "100K", "125K",
                                                                    "250K", "500K", "800K", "1000K"};
inline constexpr std::array<std::string_view, 2> Serial_Serial_Items{"RS232", "RS485"};
inline constexpr std::array<std::string_view, 8> Serial_Baud_Items{"1200",  "2400",  "4800",  "9600",
                                                                   "19200", "38400", "57600", "115200"};
inline constexpr std::array<std::string_view, 3> Serial_Par_Items{"NONE", "EVEN", "ODD"};

// The communication parameters as the device image's parameter block holds them, the low 8 bits
// of each (16 for the SDO time-out), followed by the two PDO counts.
struct BankParams {
    std::uint8_t CANopen_ID = 0;
    std::uint8_t CANopen_Baud = 0;
    std::uint8_t CANopen_Set_Ope = 0;
    std::uint8_t CANopen_Set_Ope_Net = 0;
    std::uint8_t CANopen_Delay = 0;
    std::uint16_t CANopen_SDO_TO = 0;
    std::uint8_t Serial_Serial = 0;
    std::uint8_t Serial_Baud = 0;
    std::uint8_t Serial_Par = 0;
    std::uint8_t RPDO_Count = 0; // the number of receive entries, modulo 256
    std::uint8_t TPDO_Count = 0;
    bool operator==(const BankParams&) const = default;
};

// How the dialog holds a parameter: the text of an edit, the index of a fixed list, a check box.
enum class CommParamKind { Number, List, Box };

// Everything about one communication parameter, in one place: the file reader and writer, the
// image's encoder, decoder and builder, the unpacker, the comparison, the report, the check and
// the dialog all walk these rows, so a parameter added here reaches every one of them.
struct CommParamRow {
    std::string_view element; // its element in ParGen.xml
    std::string_view control; // the dialog's control (its object name)
    CommParamKind kind;
    std::string_view name; // what the user reads: the dialog's caption, in every report
    std::string_view unit = {}; // after a number in a report (" s")
    std::span<const std::string_view> items = {}; // a list's items, by index
    std::int32_t default_value; // for an absent or unreadable value, in the dialog and the image
    std::int32_t low; // the range the editor accepts
    std::int32_t high;
    std::string_view range_message = {}; // what the dialog's check says of a number out of range
    std::size_t offset; // where the value sits in the image's parameter block
    std::size_t width; // its bytes there, little-endian
    // Where the value is kept: the one member of its kind in CommParams, and in BankParams the
    // one of its width.
    std::string CommParams::*edit = nullptr;
    int CommParams::*index = nullptr;
    bool CommParams::*box = nullptr;
    std::uint8_t BankParams::*byte = nullptr;
    std::uint16_t BankParams::*word = nullptr;
};

namespace comm_param_rows {

constexpr std::int32_t last_index(std::span<const std::string_view> items)
{
    return static_cast<std::int32_t>(items.size()) - 1;
}

} // namespace comm_param_rows

// The parameters in the order of the file, the dialog and the image.
inline constexpr auto Comm_Param_Table = std::to_array<CommParamRow>({
    {.element = "CANopen_ID",
     .control = "E_CANopen_ID",
     .kind = CommParamKind::Number,
     .name = "ID Device",
     .default_value = 10,
     .low = 1,
     .high = 127,
     .range_message = "Error CANopen!! ID Device must be between 1 and 127",
     .offset = 0,
     .width = 1,
     .edit = &CommParams::CANopen_ID,
     .byte = &BankParams::CANopen_ID},
    {.element = "CANopen_Baud",
     .control = "CB_CANopen_Baud",
     .kind = CommParamKind::List,
     .name = "CAN bit rate",
     .items = CANopen_Baud_Items,
     .default_value = 7, // 1000K
     .low = 0,
     .high = comm_param_rows::last_index(CANopen_Baud_Items),
     .offset = 1,
     .width = 1,
     .index = &CommParams::CANopen_Baud,
     .byte = &BankParams::CANopen_Baud},
    {.element = "CANopen_Set_Ope",
     .control = "CB_CANopen_SetOpe",
     .kind = CommParamKind::Box,
     .name = "Set Operational State at Start-Up",
     .default_value = 0,
     .low = 0,
     .high = 1,
     .offset = 2,
     .width = 1,
     .box = &CommParams::CANopen_Set_Ope,
     .byte = &BankParams::CANopen_Set_Ope},
    {.element = "CANopen_Set_Ope_Net",
     .control = "CB_CANopen_SetOpeNet",
     .kind = CommParamKind::Box,
     .name = "Network State at Start-Up",
     .default_value = 0,
     .low = 0,
     .high = 1,
     .offset = 3,
     .width = 1,
     .box = &CommParams::CANopen_Set_Ope_Net,
     .byte = &BankParams::CANopen_Set_Ope_Net},
    {.element = "CANopen_Delay",
     .control = "E_CANopen_Delay",
     .kind = CommParamKind::Number,
     .name = "Delay",
     .unit = " s",
     .default_value = 0,
     .low = 0,
     .high = 255,
     .range_message = "Error CANopen!! Delay must be between 0 and 255",
     .offset = 4,
     .width = 1,
     .edit = &CommParams::CANopen_Delay,
     .byte = &BankParams::CANopen_Delay},
    {.element = "CANopen_SDO_TO",
     .control = "E_CANopen_SDO_TO",
     .kind = CommParamKind::Number,
     .name = "SDO Timeout",
     .unit = " (1/10 ms)",
     .default_value = 10000,
     .low = 0,
     .high = 50000,
     .range_message = "Error CANopen!! SDO Timeout must be between 0 and 50000",
     .offset = 5,
     .width = 2,
     .edit = &CommParams::CANopen_SDO_TO,
     .word = &BankParams::CANopen_SDO_TO},
    {.element = "Serial_Serial",
     .control = "CB_Serial_Serial",
     .kind = CommParamKind::List,
     .name = "Serial",
     .items = Serial_Serial_Items,
     .default_value = 0, // RS232
     .low = 0,
     .high = comm_param_rows::last_index(Serial_Serial_Items),
     .offset = 7,
     .width = 1,
     .index = &CommParams::Serial_Serial,
     .byte = &BankParams::Serial_Serial},
    {.element = "Serial_Baud",
     .control = "CB_Serial_Baud",
     .kind = CommParamKind::List,
     .name = "Serial bit rate",
     .items = Serial_Baud_Items,
     .default_value = 7, // 115200
     .low = 0,
     .high = comm_param_rows::last_index(Serial_Baud_Items),
     .offset = 8,
     .width = 1,
     .index = &CommParams::Serial_Baud,
     .byte = &BankParams::Serial_Baud},
    {.element = "Serial_Par",
     .control = "CB_Serial_Par",
     .kind = CommParamKind::List,
     .name = "Parity",
     .items = Serial_Par_Items,
     .default_value = 0, // NONE
     .low = 0,
     .high = comm_param_rows::last_index(Serial_Par_Items),
     .offset = 9,
     .width = 1,
     .index = &CommParams::Serial_Par,
     .byte = &BankParams::Serial_Par},
});

namespace comm_param_rows {

// A row whose kind, value members and width agree, and which starts where the one before ends.
constexpr bool sound(const CommParamRow& row, std::size_t expected_offset)
{
    const bool kept_once = (row.edit != nullptr) + (row.index != nullptr) + (row.box != nullptr) == 1;
    const bool kind_kept = row.kind == CommParamKind::Number ? row.edit != nullptr
        : row.kind == CommParamKind::List                    ? row.index != nullptr && !row.items.empty()
                                                             : row.box != nullptr;
    const bool width_kept = row.width == 1 ? row.byte != nullptr && row.word == nullptr
                                           : row.width == 2 && row.word != nullptr && row.byte == nullptr;
    const bool list_range = row.kind != CommParamKind::List || (row.low == 0 && row.high == last_index(row.items));
    return kept_once && kind_kept && width_kept && list_range && row.offset == expected_offset
        && (row.kind == CommParamKind::Number) == !row.range_message.empty();
}

constexpr std::size_t block_bytes()
{
    std::size_t end = 0;
    for (const CommParamRow& row : Comm_Param_Table) {
        if (!sound(row, end))
            throw std::logic_error("a communication parameter row does not fit the rows before it");
        end += row.width;
    }
    return end;
}

} // namespace comm_param_rows

// The bytes of the parameters in the image's block; the two PDO counts follow them.
inline constexpr std::size_t Comm_Param_Bytes = comm_param_rows::block_bytes();

// The position in the table of an element of ParGen.xml. Raises std::invalid_argument for a name
// no row has, which does not compile where the result is needed at compile time.
constexpr std::size_t comm_param_index(std::string_view element)
{
    for (std::size_t i = 0; i < Comm_Param_Table.size(); ++i)
        if (Comm_Param_Table[i].element == element)
            return i;
    throw std::invalid_argument("no communication parameter has the element " + std::string(element));
}

// The row's value as the image stores it.
constexpr std::uint32_t bank_value(const BankParams& params, const CommParamRow& row)
{
    return row.word ? std::uint32_t{params.*row.word} : std::uint32_t{params.*row.byte};
}

// Stores the low bits of value that the row's field has room for.
constexpr void set_bank_value(BankParams& params, const CommParamRow& row, std::uint32_t value)
{
    if (row.word)
        params.*row.word = static_cast<std::uint16_t>(value);
    else
        params.*row.byte = static_cast<std::uint8_t>(value);
}

// The row's value as ParGen.xml stores it: an edit's text as typed, a list's index in decimal,
// "1" or "0" for a box.
std::string comm_param_text(const CommParams& params, const CommParamRow& row);
