#include "project/comm_params.h"

#include "platform/int_text.h"
#include "project/par_gen_file.h"

namespace {

struct CheckedEdit {
    std::string_view element;
    std::string CommParams::*text;
    std::int32_t low;
    std::int32_t high;
    const char* message;
};

constexpr CheckedEdit Checked_Edits[]{
    {par_gen_xml::CANopen_ID, &CommParams::CANopen_ID, Min_CANopen_ID, Max_CANopen_ID,
     "Error CANopen!! ID Device must be between 1 and 127"},
    {par_gen_xml::CANopen_Delay, &CommParams::CANopen_Delay, 0, Max_CANopen_Delay,
     "Error CANopen!! Delay must be between 0 and 255"},
    {par_gen_xml::CANopen_SDO_TO, &CommParams::CANopen_SDO_TO, 0, Max_CANopen_SDO_TO,
     "Error CANopen!! SDO Timeout must be between 0 and 50000"},
};

} // namespace

std::vector<CommParamProblem> comm_param_problems(const CommParams& params)
{
    std::vector<CommParamProblem> problems;
    for (const CheckedEdit& edit : Checked_Edits) {
        const std::string& text = params.*edit.text;
        const std::int32_t value = int_text_or(text, -1);
        if (value < edit.low || value > edit.high)
            problems.push_back({edit.element, text, edit.low, edit.high, edit.message});
    }
    return problems;
}

std::optional<std::string> Controllo_Dati(const CommParams& params)
{
    const auto problems = comm_param_problems(params);
    if (problems.empty())
        return std::nullopt;
    return problems.front().message;
}
