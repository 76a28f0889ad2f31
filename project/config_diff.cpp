/*
 * Compares two decoded configurations and hands each difference to a sink callback: the parameter
 * block first, then the receive and transmit tables row by row. compare_configurations collects
 * what the sink receives into a vector, and differences_json writes that vector as one JSON array.
 * differences_json_bound runs the same comparison on synthetic images of the widest values and
 * measures the JSON it produces. The bound therefore follows the exact wording the comparison
 * writes.
 */
#include "project/config_diff.h"

#include "platform/json_text.h"
#include "platform/message_text.h"
#include "project/comm_param_table.h"
#include "project/pdo_table.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace {

std::string number(unsigned value) { return std::to_string(value); }
// 0 and 1 are a box's two states; any other byte is shown as its number, e.g. 2 gives "2".
std::string flag(unsigned value) { return value == 0 ? "no" : value == 1 ? "yes" : std::to_string(value); }

std::string param_text(const CommParamRow& row, const BankParams& p)
{
    return param_value_words(row, bank_value(p, row));
}

// Every field as "NAME VALUE", comma-separated in table order; this shows a block that only one
// side has.
std::string params_text(const BankParams& p)
{
    std::string text;
    for (const CommParamRow& row : Comm_Param_Table)
        text += (text.empty() ? "" : ", ") + std::string(row.name) + " " + param_text(row, p);
    return text;
}

void compare_params(const std::optional<BankParams>& a, const std::optional<BankParams>& b,
                    const ConfigSideNames& names, const DifferenceSink& out)
{
    const std::string name = "communication parameters";
    if (!a && !b)
        return;
    // When one side lacks the block, a single difference names the whole block with its values,
    // and the missing side's value is nullopt.
    if (!a || !b) {
        const BankParams& only = a ? *a : *b;
        std::optional<std::string> value = params_text(only);
        out({name, a ? value : std::nullopt, b ? value : std::nullopt,
             "only in " + (a ? names.a : names.b) + " (" + *value + ")"});
        return;
    }
    // With both blocks present, each field whose shown words differ gives its own difference, so
    // fields are compared by their text rather than by raw value.
    for (const CommParamRow& row : Comm_Param_Table) {
        const std::string va = param_text(row, *a), vb = param_text(row, *b);
        if (va != vb)
            out({std::string(row.name), va, vb, va + " -> " + vb});
    }
}

std::string row_text(const BankEntry& e)
{
    return "COB-ID " + hex_cob_id(e.COB_ID) + ", Dimension " + std::to_string(unsigned{e.Dimension});
}

const std::string* mnemonic(const std::optional<std::vector<std::string>>& mnemonics, std::size_t i)
{
    // Null when that side has no mnemonics or fewer than i + 1 of them, so that row's mnemonic is
    // then not compared.
    return mnemonics && i < mnemonics->size() ? &(*mnemonics)[i] : nullptr;
}

void compare_table(const char* table, const std::vector<BankEntry>& a, const std::vector<BankEntry>& b,
                   const std::optional<std::vector<std::string>>& a_mnemonics,
                   const std::optional<std::vector<std::string>>& b_mnemonics, const ConfigSideNames& names,
                   const DifferenceSink& out)
{
    // Rows are matched by position; past the shorter table, each row is reported as present on one
    // side only, with its values.
    for (std::size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        const std::string name = std::string(table) + " row " + std::to_string(i + 1);
        if (i >= a.size() || i >= b.size()) {
            const bool in_a = i < a.size();
            const std::string value = row_text(in_a ? a[i] : b[i]);
            out({name, in_a ? std::optional(value) : std::nullopt, in_a ? std::nullopt : std::optional(value),
                 "only in " + (in_a ? names.a : names.b) + " (" + value + ")"});
            continue;
        }
        std::vector<std::string> changes;
        if (a[i].COB_ID != b[i].COB_ID)
            changes.push_back("COB-ID " + hex_cob_id(a[i].COB_ID) + " -> " + hex_cob_id(b[i].COB_ID));
        if (a[i].Dimension != b[i].Dimension)
            changes.push_back("Dimension " + std::to_string(unsigned{a[i].Dimension}) + " -> "
                              + std::to_string(unsigned{b[i].Dimension}));
        // Mnemonics join the shown values and the comparison only when both sides have one for
        // this row. A mnemonic on one side only therefore never makes a difference by itself.
        std::string va = row_text(a[i]), vb = row_text(b[i]);
        const std::string* ma = mnemonic(a_mnemonics, i);
        const std::string* mb = mnemonic(b_mnemonics, i);
        if (ma && mb) {
            if (*ma != *mb)
                changes.push_back("Mnemonic " + quoted_value(*ma) + " -> " + quoted_value(*mb));
            va += ", Mnemonic " + quoted_value(*ma);
            vb += ", Mnemonic " + quoted_value(*mb);
        }
        // A row whose COB-ID, Dimension and compared mnemonic all agree gives no difference.
        if (changes.empty())
            continue;
        std::string change;
        for (const std::string& c : changes)
            change += (change.empty() ? "" : ", ") + c;
        out({name, va, vb, change});
    }
}

} // namespace

std::string param_value_words(const CommParamRow& row, std::uint32_t value)
{
    switch (row.kind) {
    case CommParamKind::Number: return number(value);
    case CommParamKind::List: return list_item_name(row.items, value);
    case CommParamKind::Box: return flag(value);
    }
    // Reached only for a kind outside the three cases the switch names.
    return {};
}

void for_each_configuration_difference(const ConfigSide& a, const ConfigSide& b, const ConfigSideNames& names,
                                       const DifferenceSink& take)
{
    compare_params(a.image.params, b.image.params, names, take);
    compare_table("receive", a.image.receive, b.image.receive, a.receive_mnemonics, b.receive_mnemonics, names, take);
    compare_table("transmit", a.image.transmit, b.image.transmit, a.transmit_mnemonics, b.transmit_mnemonics, names,
                  take);
}

std::vector<ConfigDifference> compare_configurations(const ConfigSide& a, const ConfigSide& b,
                                                     const ConfigSideNames& names)
{
    std::vector<ConfigDifference> differences;
    for_each_configuration_difference(a, b, names,
                                      [&differences](ConfigDifference d) { differences.push_back(std::move(d)); });
    return differences;
}

std::string ConfigDifference::json() const
{
    return JsonFields().text("name", name).text_or_null("a", a).text_or_null("b", b).text("change", change).str();
}

std::string differences_json(const std::vector<ConfigDifference>& differences)
{
    std::vector<std::string> values;
    for (const ConfigDifference& d : differences)
        values.push_back(d.json());
    return json_array(values);
}

namespace {

// The JSON of every difference between a and b, each followed by the comma of the array.
std::size_t json_size(const BankImageContents& a, const BankImageContents& b, const ConfigSideNames& names)
{
    std::size_t size = 0;
    // Both sides are built without mnemonics, as the bound promises; the sink only adds up sizes,
    // so no difference is kept.
    for_each_configuration_difference({a, std::nullopt, std::nullopt}, {b, std::nullopt, std::nullopt}, names,
                                      [&size](const ConfigDifference& d) { size += d.json().size() + 1; });
    return size;
}

} // namespace

std::size_t differences_json_bound(const BankImageContents& a, std::size_t b_entries, const ConfigSideNames& names)
{
    // A table has as many rows as its longer side, and a row gives one difference at most. B's
    // entries all in one table give the most rows: A's other table and all of B's.
    const std::size_t rows = std::max(a.receive.size(), a.transmit.size()) + b_entries;
    // Each measured as the comparison writes it, with the values that take the most digits, at
    // the highest row number, in the table of the longer name; every row is at most the
    // longest of a changed row, a row only in A and a row only in B.
    std::size_t row = 0;
    if (rows > 0) {
        // Each field of other is one below widest's and still has the same number of digits, so a
        // changed row lists both changes at full width.
        const BankEntry widest{0xFFFF, 255}, other{0xFFFE, 254};
        BankImageContents full, changed, short_by_one;
        // In each pair below, only the last row differs, and it carries the highest row number.
        // Each json_size therefore measures one row's JSON; e.g. with rows = 3, row 3 is measured
        // changed, only in A, and only in B.
        full.transmit.assign(rows, widest);
        changed.transmit = full.transmit;
        changed.transmit.back() = other;
        short_by_one.transmit.assign(rows - 1, widest);
        row = std::max({json_size(full, changed, names), json_size(full, short_by_one, names),
                        json_size(short_by_one, full, names)});
    }

    // The parameters: every field changed, or the block on one side only; on either side each
    // field at a value of the most digits, or one outside its list.
    BankParams wide, wide_other;
    for (const CommParamRow& row : Comm_Param_Table) {
        // All ones over the field's byte width: width 1 gives 255 and width 2 gives 65535. widest
        // - 1 has as many digits and makes every field differ.
        const std::uint32_t widest = (std::uint32_t{1} << (8 * row.width)) - 1;
        set_bank_value(wide, row, widest);
        set_bank_value(wide_other, row, widest - 1);
    }
    BankImageContents with_wide, with_other, without;
    with_wide.params = wide;
    with_other.params = wide_other;
    // The largest of three cases: every field changed, the block only in A, and the block only in
    // B.
    const std::size_t params = std::max({json_size(with_wide, with_other, names), json_size(with_wide, without, names),
                                         json_size(without, with_wide, names)});
    // The 2 is for the array's enclosing brackets; the rows' share is the row count times the
    // largest single row.
    return 2 + params + rows * row;
}
