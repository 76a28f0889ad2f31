#pragma once

#include "project/pdo_file.h"
#include "project/pdo_table.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// CAN identifiers that CANopen's base standard keeps from PDOs, with what the network uses them
// for. Another device on the bus may send or expect these frames, so a PDO on one of them is
// taken for something else. The identifiers between the ranges (SYNC and EMCY, TIME, the
// default PDOs) may be given to PDOs.
struct ReservedCobIds {
    std::uint16_t first;
    std::uint16_t last;
    std::string_view use; // completes "kept by CANopen for ..."
};

inline constexpr ReservedCobIds Reserved_Cob_Ids[] = {
    {0x000, 0x000, "network management (NMT)"},
    {0x001, 0x07F, "future use (reserved)"},
    {0x101, 0x180, "future use (reserved)"},
    {0x581, 0x5FF, "the nodes' SDO answers (default SDO, server to client)"},
    {0x601, 0x67F, "SDO requests to the nodes (default SDO, client to server)"},
    {0x6E0, 0x6FF, "future use (reserved)"},
    {0x701, 0x77F, "the nodes' heartbeats (NMT error control)"},
    {0x780, 0x7FF, "future use (reserved; LSS takes 0x7E4 and 0x7E5)"},
};

// The range that holds cob_id, or nothing.
const ReservedCobIds* reserved_cob_ids(std::int64_t cob_id);

// The identifiers a node takes for its own services: its base plus its node id (ID Device).
struct NodeService {
    std::uint16_t base;
    std::string_view name;
};

inline constexpr NodeService Node_Services[] = {
    {0x080, "emergency identifier (EMCY)"},
    {0x580, "SDO answer identifier (server to client)"},
    {0x600, "SDO request identifier (client to server)"},
    {0x700, "heartbeat identifier (NMT error control)"},
};

// The service of the node with node_id that uses cob_id, or nothing.
const NodeService* node_service(std::int64_t cob_id, unsigned node_id);

// The node id an ID Device text gives, or nothing when the communication parameters would
// refuse it (a node id is 1 to 127).
std::optional<unsigned> node_id_of(std::string_view id_device);

// What a table's rows give to the network, in row order, in words without a full stop: every
// row whose COB-ID lies in a reserved range or is the converter's own emergency identifier
// (node_id, when known):
//   receive row 1: COB-ID 0x000 (written 0) is kept by CANopen for network management (NMT)
//   transmit row 2: COB-ID 0x08A is the converter's own emergency identifier (EMCY), 0x080 + ID Device 10
// A row on one of the converter's other services (its SDO and heartbeat identifiers lie in the
// ranges) names that too. A COB-ID the table's own check refuses is left to that check.
std::vector<std::string> reserved_cob_id_findings(PdoDirection direction, std::span<const PdoEntry> table,
                                                  std::optional<unsigned> node_id);
// The same, row by row: the row (counting from 1) and its finding.
struct ReservedCobIdFinding {
    std::size_t row;
    std::string text;
};
std::vector<ReservedCobIdFinding> reserved_cob_id_rows(PdoDirection direction, std::span<const PdoEntry> table,
                                                       std::optional<unsigned> node_id);
