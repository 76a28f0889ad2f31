/*
 * Tests find_network_collisions on lists of converters, each built by member() from a name, an
 * optional node ID, and receive and transmit rows. Each finding is rendered as its kind name, a
 * colon and its message. The whole list is compared as one vector, so the order and the number of
 * findings both matter. The cases cover converters that share nothing, shared node IDs (one
 * finding per shared ID, listing every holder), a transmit COB-ID sent by more than one converter,
 * and rows on another node's service identifiers: 0x080, 0x580, 0x600 or 0x700 plus its node ID.
 */
#include "project/network_check.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Entries = std::vector<BankEntry>;

// A converter with node id (none: an image without a parameter block) and its tables.
NetworkMember member(std::string name, std::optional<std::uint8_t> node_id, Entries receive, Entries transmit)
{
    // The image starts with empty tables and no parameter block.
    NetworkMember m{std::move(name), {}};
    m.image.receive = std::move(receive);
    m.image.transmit = std::move(transmit);
    // Without a node ID, params stays empty, which models an image that has no parameter block.
    if (node_id) {
        m.image.params.emplace();
        m.image.params->CANopen_ID = *node_id;
    }
    return m;
}

// One network, and the findings expected from it in order.
struct NetworkCase {
    const char* name;
    friend void PrintTo(const NetworkCase& c, std::ostream* os) { *os << c.name; }
    std::vector<NetworkMember> members;
    std::vector<std::string> findings; // kind: message
};

class NetworkCollisions : public testing::TestWithParam<NetworkCase> {};

// Only kind and message are compared, so a finding's other fields are not checked here.
TEST_P(NetworkCollisions, NameBothConvertersAndTheirRows)
{
    std::vector<std::string> texts;
    for (const NetworkFinding& f : find_network_collisions(GetParam().members))
        texts.push_back(std::string(network_finding_kind_name(f.kind)) + ": " + f.message);
    EXPECT_EQ(texts, GetParam().findings);
}

// Worked numbers: in ARowOnEveryServiceOfAnotherNode, 0x08B is 0x080 + 11, so it hits B, while A's
// 0x08A is 0x080 + 10, its own emergency identifier, and yields nothing. In
// ACobIdSentByTwoConverters, D repeats 0x301 alone and so yields no finding. In
// NoNodeIdNoServices, B's 0x080 is 0x080 + 0 and C's 0x148 is 0x080 + 200, and neither yields a
// finding.
INSTANTIATE_TEST_SUITE_P(
    Networks, NetworkCollisions,
    testing::Values(
        NetworkCase{"ApartConvertersCollideInNothing",
                    {member("A", 10, {{0x201, 8}}, {{0x181, 8}}), member("B", 11, {{0x181, 8}}, {{0x182, 8}})},
                    {}},
        NetworkCase{"TheSameNodeIdOnceForAllWhoShareIt",
                    {member("A", 10, {}, {}), member("B", 11, {}, {}), member("C", 10, {}, {}), member("D", 10, {}, {}),
                     member("E", 11, {}, {})},
                    {"same-node-id: A, C and D have the same ID Device 10: their emergency, SDO and heartbeat "
                     "identifiers collide",
                     "same-node-id: B and E have the same ID Device 11: their emergency, SDO and heartbeat "
                     "identifiers collide"}},
        // A converter's own repeat is its own check's; once another sends it too, all its rows count.
        NetworkCase{"ACobIdSentByTwoConverters",
                    {member("A", 10, {}, {{0x181, 8}, {0x281, 8}, {0x181, 2}}), member("B", 11, {}, {{0x281, 8}}),
                     member("C", 12, {}, {{0x181, 8}}), member("D", 13, {}, {{0x301, 8}, {0x301, 8}})},
                    {"shared-transmit-cob-id: COB-ID 0x181 is sent by A (transmit rows 1 and 3) and C (transmit "
                     "row 1)",
                     "shared-transmit-cob-id: COB-ID 0x281 is sent by A (transmit row 2) and B (transmit row 1)"}},
        NetworkCase{"ARowOnEveryServiceOfAnotherNode",
                    {member("A", 10, {{0x08B, 8}, {0x58B, 8}, {0x60B, 8}, {0x70B, 8}, {0x08A, 8}}, {{0x58B, 8}}),
                     member("B", 11, {}, {})},
                    {"service-cob-id: A (receive row 1) takes COB-ID 0x08B, the emergency identifier (EMCY) of B, "
                     "0x080 + ID Device 11",
                     "service-cob-id: A (receive row 2) takes COB-ID 0x58B, the SDO answer identifier (server to "
                     "client) of B, 0x580 + ID Device 11",
                     "service-cob-id: A (receive row 3) takes COB-ID 0x60B, the SDO request identifier (client to "
                     "server) of B, 0x600 + ID Device 11",
                     "service-cob-id: A (receive row 4) takes COB-ID 0x70B, the heartbeat identifier (NMT error "
                     "control) of B, 0x700 + ID Device 11",
                     "service-cob-id: A (transmit row 1) sends COB-ID 0x58B, the SDO answer identifier (server to "
                     "client) of B, 0x580 + ID Device 11"}},
        // An image without a parameter block, or with an ID Device no converter takes, has no services
        // to collide with; its rows still meet the others' services.
        NetworkCase{"NoNodeIdNoServices",
                    {member("A", std::nullopt, {{0x08B, 8}}, {}), member("B", 0, {{0x080, 8}}, {}),
                     member("C", 200, {{0x148, 8}}, {}), member("D", 11, {{0x081, 8}}, {}),
                     member("E", std::nullopt, {}, {})},
                    {"service-cob-id: A (receive row 1) takes COB-ID 0x08B, the emergency identifier (EMCY) of D, "
                     "0x080 + ID Device 11"}}),
    [](const testing::TestParamInfo<NetworkCase>& info) { return std::string(info.param.name); });

} // namespace
