#include "project/duplicate_cob_ids.h"

#include "platform/int_text.h"
#include "platform/message_text.h"

#include <algorithm>
#include <utility>

namespace {

std::string table_name(PdoDirection table) { return table == PdoDirection::Receive ? "receive" : "transmit"; }

std::string times(std::size_t count)
{
    if (count == 2)
        return "twice";
    if (count == 3)
        return "three times";
    return std::to_string(count) + " times";
}

// The identifier as the message names it: hexadecimal, as the checks' ranges are written. A
// negative text from a hand-made file is shown as the number it is.
std::string value_text(std::int32_t value)
{
    return value < 0 ? std::to_string(value) : hex_cob_id(static_cast<std::uint32_t>(value));
}

} // namespace

namespace {

// The finder over two tables of receive_size and transmit_size rows, the receive rows first:
// value_of(position) gives a row's identifier or nothing, written_of(position) its text, asked
// only for the uses kept. Tables of millions of rows (an image's) stay quick and small.
template<typename ValueOf, typename WrittenOf>
std::vector<DuplicateCobId> find_duplicates(std::size_t receive_size, std::size_t transmit_size, ValueOf value_of,
                                            WrittenOf written_of)
{
    // (value, position); a stable sort by value keeps each identifier's rows in order.
    std::vector<std::pair<std::int32_t, std::uint32_t>> values;
    for (std::size_t i = 0; i < receive_size + transmit_size; ++i)
        if (const std::optional<std::int32_t> value = value_of(i))
            values.emplace_back(*value, static_cast<std::uint32_t>(i));
    std::stable_sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    const auto use = [&](std::size_t position) {
        return position < receive_size
            ? CobIdUse{PdoDirection::Receive, position + 1, written_of(position)}
            : CobIdUse{PdoDirection::Transmit, position - receive_size + 1, written_of(position)};
    };
    std::vector<std::pair<std::size_t, DuplicateCobId>> found; // (first position, finding)
    for (auto begin = values.begin(); begin != values.end();) {
        const auto end
            = std::find_if(begin, values.end(), [value = begin->first](const auto& v) { return v.first != value; });
        if (end - begin > 1) {
            DuplicateCobId duplicate{begin->first, {}, static_cast<std::size_t>(end - begin)};
            for (auto it = begin; it != end && duplicate.uses.size() < Named_Uses; ++it)
                duplicate.uses.push_back(use(it->second));
            found.emplace_back(begin->second, std::move(duplicate));
        }
        begin = end;
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<DuplicateCobId> duplicates;
    for (auto& [position, duplicate] : found)
        duplicates.push_back(std::move(duplicate));
    return duplicates;
}

} // namespace

std::vector<DuplicateCobId> find_duplicate_cob_ids(std::span<const std::string> receive,
                                                   std::span<const std::string> transmit)
{
    const auto text = [&](std::size_t i) -> const std::string& {
        return i < receive.size() ? receive[i] : transmit[i - receive.size()];
    };
    return find_duplicates(
        receive.size(), transmit.size(), [&](std::size_t i) { return parse_int_text(text(i)); },
        [&](std::size_t i) { return text(i); });
}

std::vector<DuplicateCobId> find_duplicate_cob_ids(std::span<const BankEntry> receive,
                                                   std::span<const BankEntry> transmit)
{
    const auto cob_id
        = [&](std::size_t i) { return i < receive.size() ? receive[i].COB_ID : transmit[i - receive.size()].COB_ID; };
    return find_duplicates(
        receive.size(), transmit.size(), [&](std::size_t i) { return std::optional<std::int32_t>(cob_id(i)); },
        [&](std::size_t i) { return hex_cob_id(cob_id(i)); });
}

namespace {

// " (written 385 and 0x181)" when the uses write the identifier differently, else ""; more_rows
// adds ", ..." for uses not named.
std::string written_forms(const std::vector<CobIdUse>& uses, bool more_rows = false)
{
    std::vector<std::string> written;
    bool differ = false;
    for (const CobIdUse& u : uses) {
        differ = differ || u.written != uses.front().written;
        written.push_back(u.written);
    }
    return differ ? " (written " + word_list(written) + (more_rows ? ", ..." : "") + ")" : std::string();
}

} // namespace

std::string duplicate_cob_id_text(const DuplicateCobId& duplicate)
{
    std::vector<std::string> groups;
    for (auto it = duplicate.uses.begin(); it != duplicate.uses.end();) {
        const auto end = std::find_if(it, duplicate.uses.end(),
                                      [table = it->table](const CobIdUse& u) { return u.table != table; });
        std::vector<std::size_t> rows;
        for (auto u = it; u != end; ++u)
            rows.push_back(u->row);
        groups.push_back(table_name(it->table) + " " + row_list(rows));
        it = end;
    }
    const std::size_t unnamed = duplicate.count > duplicate.uses.size() ? duplicate.count - duplicate.uses.size() : 0;
    std::string text = "COB-ID " + value_text(duplicate.value) + " is used "
        + times(std::max(duplicate.count, duplicate.uses.size())) + ": " + word_list(groups);
    if (unnamed > 0)
        text.append(", and ").append(std::to_string(unnamed)).append(" more rows");
    return text + written_forms(duplicate.uses, unnamed > 0);
}

std::vector<std::string> cob_id_texts(std::span<const PdoEntry> table)
{
    std::vector<std::string> texts;
    texts.reserve(table.size());
    for (const PdoEntry& entry : table)
        texts.push_back(entry.COB_ID);
    return texts;
}

namespace {

// The finding as one table's editor tells it: how often its own rows use the identifier, and
// which rows of the other table use it too. The other table's repeats among themselves are
// not counted: its own editor tells them.
std::string finding_for_table(PdoDirection own, const DuplicateCobId& duplicate)
{
    std::vector<std::size_t> own_rows;
    std::vector<std::size_t> other_rows;
    std::vector<CobIdUse> uses; // this table's rows first, each table in row order
    for (const CobIdUse& u : duplicate.uses)
        if (u.table == own) {
            own_rows.push_back(u.row);
            uses.push_back(u);
        }
    for (const CobIdUse& u : duplicate.uses)
        if (u.table != own) {
            other_rows.push_back(u.row);
            uses.push_back(u);
        }
    const std::string id = "COB-ID " + value_text(duplicate.value);
    const std::string other = other_rows.empty()
        ? std::string()
        : "the " + table_name(own == PdoDirection::Receive ? PdoDirection::Transmit : PdoDirection::Receive)
            + " table too, in " + row_list(other_rows);
    std::string text;
    if (other_rows.empty())
        text = id + " is used " + times(own_rows.size()) + ": " + table_name(own) + " " + row_list(own_rows);
    else if (own_rows.size() == 1)
        text = id + " of " + table_name(own) + " " + row_list(own_rows) + " is used in " + other;
    else
        text = id + " is used " + times(own_rows.size()) + " in the " + table_name(own) + " table, in "
            + row_list(own_rows) + ", and in " + other;
    return text + written_forms(uses);
}

} // namespace

std::vector<std::string> duplicate_cob_id_findings(PdoDirection own, std::span<const PdoEntry> own_table,
                                                   std::span<const PdoEntry> other_table)
{
    const std::vector<std::string> own_ids = cob_id_texts(own_table);
    const std::vector<std::string> other_ids = cob_id_texts(other_table);
    const bool receive = own == PdoDirection::Receive;
    std::vector<std::string> findings;
    for (const DuplicateCobId& duplicate :
         find_duplicate_cob_ids(receive ? own_ids : other_ids, receive ? other_ids : own_ids)) {
        // The other table's own repeats are for its editor to tell.
        if (std::none_of(duplicate.uses.begin(), duplicate.uses.end(),
                         [own](const CobIdUse& u) { return u.table == own; }))
            continue;
        findings.push_back(finding_for_table(own, duplicate));
    }
    return findings;
}

std::optional<std::string> duplicate_cob_id_question(std::span<const std::string> findings)
{
    if (findings.empty())
        return std::nullopt;
    std::string question;
    for (const std::string& finding : findings) {
        if (!question.empty())
            question += '\n';
        question += finding;
        question += '.';
    }
    return question + " Save anyway?";
}

std::optional<std::string> duplicate_cob_id_question(PdoDirection own, std::span<const PdoEntry> own_table,
                                                     std::span<const PdoEntry> other_table)
{
    return duplicate_cob_id_question(duplicate_cob_id_findings(own, own_table, other_table));
}
