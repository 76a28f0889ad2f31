#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The name of a list's item as the dialog shows it; an index that selects none is named as such:
// "9 (not in the list)".
std::string list_item_name(std::span<const std::string_view> items, unsigned index);

// The converter's communication parameters as the dialog holds them: the edits keep
// the text exactly as typed (it becomes a number only when checked or compiled), the lists
// hold an index into their items, the check boxes their state.
struct CommParams {
    // Every parameter at its default (Comm_Param_Table in project/comm_param_table.h).
    CommParams();

    std::string CANopen_ID;
    int CANopen_Baud = 0;
    bool CANopen_Set_Ope = false;
    bool CANopen_Set_Ope_Net = false;
    std::string CANopen_Delay;
    std::string CANopen_SDO_TO;
    int Serial_Serial = 0;
    int Serial_Baud = 0;
    int Serial_Par = 0;

    bool operator==(const CommParams&) const = default;
};

// An edit out of the range the dialog accepts (an invalid text counts as -1).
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
// when all pass. Lists and boxes need no check.
std::optional<std::string> Controllo_Dati(const CommParams& params);
