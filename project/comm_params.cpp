/*
 * Checks the dialog's typed edits against the parameter table. For each Number row it reads the
 * edit through the row's member pointer, parses it and records a problem when the value falls
 * outside the row's bounds. Lists and boxes are skipped. The save check keeps only the first
 * problem's message.
 */
#include "project/comm_params.h"

#include "platform/int_text.h"
#include "project/comm_param_table.h"

std::string list_item_name(std::span<const std::string_view> items, unsigned index)
{
    if (index < items.size())
        return std::string(items[index]);
    return std::to_string(index) + " (not in the list)";
}

std::vector<CommParamProblem> comm_param_problems(const CommParams& params)
{
    std::vector<CommParamProblem> problems;
    for (const CommParamRow& row : Comm_Param_Table) {
        if (row.kind != CommParamKind::Number)
            continue;
        const std::string& text = params.*row.edit;
        // Text that does not parse becomes -1, so it counts as out of range whenever the row's low
        // bound is above -1.
        const std::int32_t value = int_text_or(text, -1);
        if (value < row.low || value > row.high)
            problems.push_back({row.name, text, row.low, row.high, std::string(row.range_message)});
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
