#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The items of the four fixed lists. The index is what ParGen.xml stores and what the
// device image carries.
inline constexpr std::array<std::string_view, 8> CANopen_Baud_Items{"20K",  "50K",  "100K", "125K",
                                                                    "250K", "500K", "800K", "1000K"};
inline constexpr std::array<std::string_view, 2> Serial_Serial_Items{"RS232", "RS485"};
inline constexpr std::array<std::string_view, 8> Serial_Baud_Items{"1200",  "2400",  "4800",  "9600",
                                                                   "19200", "38400", "57600", "115200"};
inline constexpr std::array<std::string_view, 3> Serial_Par_Items{"NONE", "EVEN", "ODD"};

// The name of a list's item as the dialog shows it; an index that selects none is named as such:
// "9 (not in the list)".
std::string list_item_name(std::span<const std::string_view> items, unsigned index);

// The value each parameter takes when no usable one is given. The image builder stores these
// same numbers for a parameter the file does not give.
inline constexpr std::int32_t Default_CANopen_ID = 10;
inline constexpr std::int32_t Default_CANopen_Baud = 7; // 1000K
inline constexpr std::int32_t Default_CANopen_Set_Ope = 0;
inline constexpr std::int32_t Default_CANopen_Set_Ope_Net = 0;
inline constexpr std::int32_t Default_CANopen_Delay = 0;
inline constexpr std::int32_t Default_CANopen_SDO_TO = 10000;
inline constexpr std::int32_t Default_Serial_Serial = 0; // RS232
inline constexpr std::int32_t Default_Serial_Baud = 7; // 115200
inline constexpr std::int32_t Default_Serial_Par = 0; // NONE

// The ranges the dialog's check accepts for its three numbers (Controllo_Dati).
inline constexpr std::int32_t Min_CANopen_ID = 1;
inline constexpr std::int32_t Max_CANopen_ID = 127;
inline constexpr std::int32_t Max_CANopen_Delay = 255;
inline constexpr std::int32_t Max_CANopen_SDO_TO = 50000;

// The converter's communication parameters as the dialog holds them: the three edits keep
// the text exactly as typed (it becomes a number only when checked or compiled), the lists
// hold an index into their items, the check boxes their state.
struct CommParams {
    std::string CANopen_ID = std::to_string(Default_CANopen_ID);
    int CANopen_Baud = Default_CANopen_Baud;
    bool CANopen_Set_Ope = Default_CANopen_Set_Ope != 0;
    bool CANopen_Set_Ope_Net = Default_CANopen_Set_Ope_Net != 0;
    std::string CANopen_Delay = std::to_string(Default_CANopen_Delay);
    std::string CANopen_SDO_TO = std::to_string(Default_CANopen_SDO_TO);
    int Serial_Serial = Default_Serial_Serial;
    int Serial_Baud = Default_Serial_Baud;
    int Serial_Par = Default_Serial_Par;

    bool operator==(const CommParams&) const = default;
};

// One of the three edits out of the range the dialog accepts (an invalid text counts as -1).
struct CommParamProblem {
    std::string_view name; // as the user reads it: "ID Device"
    std::string value; // the text as typed
    std::int32_t low;
    std::int32_t high;
    std::string message; // what the dialog says
};

// Every edit out of its range, in the dialog's order.
std::vector<CommParamProblem> comm_param_problems(const CommParams& params);

// The check run before every save: the message of the first edit out of its range, or nothing
// when all three pass. Lists and boxes need no check.
std::optional<std::string> Controllo_Dati(const CommParams& params);
