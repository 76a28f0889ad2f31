/*
 * Finds PDO rows whose COB-ID the CANopen network already uses, and words each one.
 * reserved_cob_ids searches the fixed ranges, and node_service matches a service base plus the
 * converter's node id. network_use joins both into one phrase, or gives nothing when a PDO may
 * have the identifier. reserved_cob_id_rows walks a table, skips rows whose COB-ID the table's own
 * check refuses, and pairs each remaining finding with its row number counted from 1.
 * reserved_cob_id_findings keeps only the texts.
 */
#include "project/reserved_cob_ids.h"

#include "platform/int_text.h"

#include <algorithm>

namespace {

// What the network uses cob_id for, or nothing when a PDO may have it.
std::optional<std::string> network_use(std::int64_t cob_id, std::optional<unsigned> node_id)
{
    // The converter's own services can only be found when the node id is known. For example, node
    // 10 and COB-ID 0x08A match 0x080 + 10, the emergency identifier.
    const NodeService* own = node_id ? node_service(cob_id, *node_id) : nullptr;
    const std::string own_text = own ? "the converter's own " + std::string(own->name) + ", " + hex_cob_id(own->base)
            + " + ID Device " + std::to_string(*node_id)
                                     : std::string();
    const ReservedCobIds* range = reserved_cob_ids(cob_id);
    if (!range)
        return own ? std::optional<std::string>("is " + own_text) : std::nullopt;
    // A range of one identifier (0x000) reads "is kept by CANopen for"; any wider range names its
    // bounds, as in "lies in 0x001 to 0x07F".
    std::string text = range->first == range->last
        ? "is kept by CANopen for "
        : "lies in " + hex_cob_id(range->first) + " to " + hex_cob_id(range->last) + ", kept by CANopen for ";
    text += range->use;
    // The converter's SDO and heartbeat identifiers fall inside ranges: for example, 0x580 + 5 =
    // 0x585 lies in 0x581 to 0x5FF. Both the range and the own service are then named.
    if (own)
        text += ": " + own_text;
    return text;
}

} // namespace

const ReservedCobIds* reserved_cob_ids(std::int64_t cob_id)
{
    // The first range that holds cob_id wins. Since the ranges in Reserved_Cob_Ids do not overlap,
    // at most one can match.
    for (const ReservedCobIds& range : Reserved_Cob_Ids)
        if (cob_id >= range.first && cob_id <= range.last)
            return &range;
    return nullptr;
}

const NodeService* node_service(std::int64_t cob_id, unsigned node_id)
{
    for (const NodeService& service : Node_Services)
        if (cob_id == static_cast<std::int64_t>(service.base) + node_id)
            return &service;
    return nullptr;
}

std::optional<unsigned> node_id_of(std::string_view id_device)
{
    const std::optional<std::int32_t> value = parse_int_text(id_device);
    // Text that does not parse, and any value outside 1 to 127 (0, or 128 and above), gives no
    // node id. Own services are then not looked for.
    if (!value || *value < 1 || *value > 127)
        return std::nullopt;
    return static_cast<unsigned>(*value);
}

std::vector<ReservedCobIdFinding> reserved_cob_id_rows(PdoDirection direction, std::span<const PdoEntry> table,
                                                       std::optional<unsigned> node_id)
{
    // The table's own problems are found once for the whole table. Each problem names its row
    // counted from 1 and its column.
    const auto problems
        = direction == PdoDirection::Receive ? receive_table_problems(table) : transmit_table_problems(table);
    std::vector<ReservedCobIdFinding> findings;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string& written = table[i].COB_ID;
        const std::optional<std::int32_t> value = parse_int_text(written);
        // A COB-ID that does not parse, or that the table's check has already flagged, is skipped
        // so the same cell is not reported twice.
        if (!value || std::any_of(problems.begin(), problems.end(), [row = i + 1](const PdoCellProblem& p) {
                return p.row == row && p.column == PdoColumn::COB_ID;
            }))
            continue;
        const std::optional<std::string> use = network_use(*value, node_id);
        if (!use)
            continue;
        const std::string id = hex_cob_id(static_cast<std::uint32_t>(*value)); // in range, so not negative
        // The written form is added only when it differs from the canonical hex form. For example,
        // "0" becomes 0x000 and gets " (written 0)", while "0x181" adds nothing.
        const std::string as_written = written == id ? std::string() : " (written " + written + ")";
        findings.push_back({i + 1,
                            std::string(pdo_table_word(direction)) + " row " + std::to_string(i + 1) + ": COB-ID " + id
                                + as_written + " " + *use});
    }
    return findings;
}

std::vector<std::string> reserved_cob_id_findings(PdoDirection direction, std::span<const PdoEntry> table,
                                                  std::optional<unsigned> node_id)
{
    std::vector<std::string> texts;
    for (ReservedCobIdFinding& finding : reserved_cob_id_rows(direction, table, node_id))
        texts.push_back(std::move(finding.text));
    return texts;
}
