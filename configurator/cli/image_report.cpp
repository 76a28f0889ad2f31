/*
 * Prints a decoded image as text for show: its size and header offsets, every receive and transmit
 * entry, then the communication parameters. The parameters are listed by walking Comm_Param_Table
 * and formatting each value by the row's kind, followed by the two PDO counts. When the image has
 * no parameter block, a single line says so and nothing else follows.
 */
#include "configurator/cli/image_report.h"

#include "platform/message_text.h"
#include "project/comm_param_table.h"
#include "project/pdo_table.h"

#include <ostream>
#include <span>

namespace {

// 0 and 1 read as "no" and "yes". Any other value is shown as its number with a note, for example
// 2 gives "2 (neither 0 nor 1)", so a stray value stays visible.
std::string flag(std::uint32_t value)
{
    if (value <= 1)
        return value ? "yes" : "no";
    return std::to_string(value) + " (neither 0 nor 1)";
}

void print_entries(std::ostream& out, const char* title, const std::vector<BankEntry>& entries)
{
    out << title << ": " << entries.size() << '\n';
    // Entries count from 1. unsigned{} prints the Dimension as a number even when its type is
    // character-sized.
    for (std::size_t i = 0; i < entries.size(); ++i)
        out << "  " << i + 1 << ": COB-ID " << hex_cob_id(entries[i].COB_ID) << ", Dimension "
            << unsigned{entries[i].Dimension} << '\n';
}

} // namespace

void print_bank_image(std::ostream& out, const std::string& name, std::size_t size, const BankImageContents& c)
{
    out << printable_text(name) << ": " << size << " bytes\n";
    out << "RPDO_Offset: " << c.RPDO_Offset << '\n';
    out << "TPDO_Offset: " << c.TPDO_Offset << '\n';
    out << "Param_Offset: " << c.Param_Offset << '\n';
    print_entries(out, "Receive PDOs", c.receive);
    print_entries(out, "Transmit PDOs", c.transmit);

    // An image without a parameter block gets one line here and no counts.
    if (!c.params) {
        out << "Parameters: none (the project had no ParGen.xml)\n";
        return;
    }
    const BankParams& p = *c.params;
    out << "Parameters:\n";
    for (const CommParamRow& row : Comm_Param_Table) {
        // bank_value picks each table row's value out of the parameter block, and the row's kind
        // decides how that value is printed.
        const std::uint32_t value = bank_value(p, row);
        out << "  " << row.name << ": ";
        switch (row.kind) {
        case CommParamKind::Number: out << value << row.unit; break;
        // A list value is shown by the name of its item rather than its index.
        case CommParamKind::List: out << list_item_name(row.items, value); break;
        case CommParamKind::Box: out << flag(value); break;
        }
        out << '\n';
    }
    // Printed from the parameter block itself, so these counts can differ from the number of
    // entries listed above.
    out << "  Receive PDO count: " << unsigned{p.RPDO_Count} << '\n';
    out << "  Transmit PDO count: " << unsigned{p.TPDO_Count} << '\n';
}
