/*
 * Writes the PDO tables as DBC text. dbc_text first checks both tables and throws on the first
 * problem. It then writes a fixed header declaring the converter node, followed by one message
 * with one signal per row, receive rows before transmit rows. Each row's COB-ID and Dimension
 * texts are parsed again as they are written, and its name comes from dbc_message_name.
 */
#include "project/dbc_file.h"

#include "platform/int_text.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <utility>

namespace {

// The longest name every DBC reader takes; longer ones some shorten, or refuse.
constexpr std::size_t Name_Limit = 32;
constexpr std::string_view No_Node = "Vector__XXX";
constexpr std::string_view Line_End = "\r\n";

bool name_character(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

void append_messages(std::string& out, PdoDirection table, std::span<const PdoEntry> rows)
{
    const std::string end(Line_End);
    const bool transmit = table == PdoDirection::Transmit;
    const std::string sender(transmit ? Dbc_Converter_Node : No_Node);
    const std::string receiver(transmit ? No_Node : Dbc_Converter_Node);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::int32_t length = int_text_or(rows[i].Dimension, 0);
        out += "BO_ " + std::to_string(int_text_or(rows[i].COB_ID, 0)) + ' '
            + dbc_message_name(table, i + 1, rows[i].Mnemonic) + ": " + std::to_string(length) + ' ' + sender + end;
        // The signal spans all 8 * length bits from bit 0, little-endian (@1) and unsigned (+);
        // e.g. Dimension 4 gives 0|32.
        out += " SG_ Data : 0|" + std::to_string(8 * length) + "@1+ (1,0) [0|0] \"\" " + receiver + end + end;
    }
}

} // namespace

std::string dbc_message_name(PdoDirection table, std::size_t row, std::string_view mnemonic)
{
    std::string name = (table == PdoDirection::Receive ? "RPDO" : "TPDO") + std::to_string(row);
    std::string part;
    // A run of other characters becomes one '_' only after a kept character, so "a--b" gives "a_b"
    // and "-x" gives "x"; a trailing '_' can remain here.
    for (char c : mnemonic) {
        if (name_character(c))
            part += c;
        else if (!part.empty() && part.back() != '_')
            part += '_';
    }
    if (!part.empty())
        name += '_' + part;
    // Cutting to the limit, or a trailing run, can leave '_' at the end, which the loop removes.
    // The name never empties, because it starts with "RPDO" or "TPDO".
    name.resize(std::min(name.size(), Name_Limit));
    while (name.back() == '_')
        name.pop_back();
    return name;
}

std::string dbc_text(std::span<const PdoEntry> receive, std::span<const PdoEntry> transmit)
{
    // Both tables are checked before anything is written, so an invalid row throws without
    // producing any text.
    for (const auto& [table, rows] :
         {std::pair{PdoDirection::Receive, receive}, std::pair{PdoDirection::Transmit, transmit}}) {
        const auto problems
            = table == PdoDirection::Receive ? receive_table_problems(rows) : transmit_table_problems(rows);
        if (!problems.empty())
            throw std::invalid_argument(pdo_cell_problem_text(table, problems.front()));
    }
    const std::string end(Line_End);
    std::string out = "VERSION \"\"" + end + end + "NS_ :" + end + end + "BS_:" + end + end
        + "BU_: " + std::string(Dbc_Converter_Node) + end + end;
    append_messages(out, PdoDirection::Receive, receive);
    append_messages(out, PdoDirection::Transmit, transmit);
    return out;
}
