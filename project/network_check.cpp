/*
 * Finds identifier collisions among converters that share one bus, in three passes over the
 * members that each append to one findings list. The first pass groups members by their node id,
 * the second groups transmit rows by COB-ID and then by member, and the third tests every row of
 * every member against the service identifiers of each other member that has a node id. Within a
 * pass, findings follow the order in which an identifier is first met. The passes share nothing
 * but the findings vector, and the order of their calls is the order of the findings.
 */
#include "project/network_check.h"

#include "platform/message_text.h"
#include "project/duplicate_cob_ids.h"
#include "project/pdo_table.h"
#include "project/reserved_cob_ids.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

// A node id counts only when a parameter block is there and holds 1 through 127. With 0, 128 or
// more, or no block, the member joins neither the same-id check nor owns any services.
std::optional<unsigned> node_id(const NetworkMember& member)
{
    if (!member.image.params || member.image.params->CANopen_ID < 1 || member.image.params->CANopen_ID > 127)
        return std::nullopt;
    return member.image.params->CANopen_ID;
}

// "transmit row 2", "transmit rows 1 and 3"; past Named_Uses rows the rest are counted.
std::string rows_text(const char* table, const std::vector<std::size_t>& rows, std::size_t count)
{
    // rows names at most Named_Uses row numbers while count holds them all. With two rows named
    // and a count of 5, " and 3 more" is appended.
    std::string text = std::string(table) + " " + row_list(rows);
    if (count > rows.size())
        text += " and " + std::to_string(count - rows.size()) + " more";
    return text;
}

void same_node_ids(std::span<const NetworkMember> members, std::vector<NetworkFinding>& findings)
{
    // The map sorts by id, so order keeps the ids in the order of their first member for the
    // output.
    std::map<unsigned, std::vector<std::string>> names; // by node id
    std::vector<unsigned> order; // node ids in the order of their first member
    for (const NetworkMember& member : members)
        if (const auto id = node_id(member)) {
            // operator[] creates an empty list on first sight, so each id enters order exactly
            // once.
            if (names[*id].empty())
                order.push_back(*id);
            names[*id].push_back(member.name);
        }
    // Only an id held by two or more members is reported, as one finding naming all of them.
    for (unsigned id : order)
        if (names[id].size() > 1)
            findings.push_back({NetworkFindingKind::SameNodeId,
                                word_list(names[id]) + " have the same ID Device " + std::to_string(id)
                                    + ": their emergency, SDO and heartbeat identifiers collide"});
}

void shared_transmit_cob_ids(std::span<const NetworkMember> members, std::vector<NetworkFinding>& findings)
{
    // Row numbers are kept only up to Named_Uses while count takes every use, so memory stays
    // bounded and the message still gives the total.
    struct Sender {
        std::vector<std::size_t> rows; // the first Named_Uses
        std::size_t count = 0;
    };
    // By identifier, then by member; the identifiers in the order of their first use.
    std::map<std::uint16_t, std::map<std::size_t, Sender>> senders;
    std::vector<std::uint16_t> order;
    for (std::size_t m = 0; m < members.size(); ++m)
        for (std::size_t i = 0; i < members[m].image.transmit.size(); ++i) {
            const std::uint16_t id = members[m].image.transmit[i].COB_ID;
            auto& by_member = senders[id];
            // An empty inner map means no member has sent this id yet.
            if (by_member.empty())
                order.push_back(id);
            Sender& sender = by_member[m];
            if (sender.rows.size() < Named_Uses)
                sender.rows.push_back(i + 1);
            ++sender.count;
        }
    for (std::uint16_t id : order) {
        const auto& by_member = senders[id];
        if (by_member.size() < 2)
            continue; // one converter's own repeats are its own check's
        std::vector<std::string> who;
        // The inner map is keyed by member index, so senders are listed in the order the members
        // were given.
        for (const auto& [m, sender] : by_member)
            who.push_back(members[m].name + " (" + rows_text("transmit", sender.rows, sender.count) + ")");
        findings.push_back(
            {NetworkFindingKind::SharedTransmitCobId, "COB-ID " + hex_cob_id(id) + " is sent by " + word_list(who)});
    }
}

void service_cob_ids(std::span<const NetworkMember> members, std::vector<NetworkFinding>& findings)
{
    for (std::size_t m = 0; m < members.size(); ++m)
        for (const bool receive : {true, false}) {
            const std::vector<BankEntry>& table = receive ? members[m].image.receive : members[m].image.transmit;
            for (std::size_t i = 0; i < table.size(); ++i)
                for (std::size_t owner = 0; owner < members.size(); ++owner) {
                    const auto id = node_id(members[owner]);
                    // owner != m leaves a converter's own services to its own check, and a member
                    // without a node id owns no services; a non-null result names the service and
                    // its base.
                    const NodeService* service = id && owner != m ? node_service(table[i].COB_ID, *id) : nullptr;
                    if (!service)
                        continue;
                    findings.push_back({NetworkFindingKind::ServiceCobId,
                                        members[m].name + " (" + (receive ? "receive" : "transmit") + " row "
                                            + std::to_string(i + 1) + ") " + (receive ? "takes" : "sends") + " COB-ID "
                                            + hex_cob_id(table[i].COB_ID) + ", the " + std::string(service->name)
                                            + " of " + members[owner].name + ", " + hex_cob_id(service->base)
                                            + " + ID Device " + std::to_string(*id)});
                }
        }
}

} // namespace

const char* network_finding_kind_name(NetworkFindingKind kind)
{
    switch (kind) {
    case NetworkFindingKind::SameNodeId: return "same-node-id";
    case NetworkFindingKind::SharedTransmitCobId: return "shared-transmit-cob-id";
    case NetworkFindingKind::ServiceCobId: return "service-cob-id";
    }
    // Reached only for a value outside the three enumerators, since the switch returns for each of
    // them.
    return "";
}

std::vector<NetworkFinding> find_network_collisions(std::span<const NetworkMember> members)
{
    std::vector<NetworkFinding> findings;
    same_node_ids(members, findings);
    shared_transmit_cob_ids(members, findings);
    service_cob_ids(members, findings);
    return findings;
}
