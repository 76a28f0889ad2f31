#include "project/pdo_table.h"

#include "platform/int_text.h"

#include <algorithm>

namespace {

constexpr std::int32_t Max_COB_ID = 0x7FF; // 11-bit CAN identifier

bool in_range(const std::string& text, std::int32_t low, std::int32_t high)
{
    const std::int32_t value = int_text_or(text, -1);
    return value >= low && value <= high;
}

} // namespace

std::span<const PdoEntry> pdo_table(std::span<const PdoEntry> grid_rows)
{
    const auto rows = grid_rows.first(std::min(grid_rows.size(), Pdo_Grid_Rows));
    const auto gap = std::find_if(rows.begin(), rows.end(), [](const PdoEntry& e) { return e.COB_ID.empty(); });
    return rows.first(static_cast<std::size_t>(gap - rows.begin()));
}

std::optional<std::string> check_receive_table(std::span<const PdoEntry> table)
{
    for (const PdoEntry& entry : table) {
        if (!in_range(entry.COB_ID, 0, Max_COB_ID))
            return "Error! The COB-ID must be between 0x000 and 0x7FF";
        if (!in_range(entry.Dimension, 1, 8))
            return "Error! The Dimension must be between 1 and 8";
    }
    return std::nullopt;
}

std::vector<std::string> check_transmit_table(std::span<const PdoEntry> table)
{
    std::vector<std::string> messages;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string row = std::to_string(i + 1);
        if (!in_range(table[i].COB_ID, 1, Max_COB_ID))
            messages.push_back("Error in row " + row + ". Cob-id must be between 0x001 and 0x7FF");
        if (!in_range(table[i].Dimension, 1, 8))
            messages.push_back("Error in row " + row + ". Dimension must be between 1 and 8");
    }
    return messages;
}
