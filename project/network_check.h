#pragma once

#include "project/bank_image_format.h"

#include <span>
#include <string>
#include <vector>

// One converter on the bus: its name as the user gave it (a project folder or an image file)
// and the configuration it would run with.
struct NetworkMember {
    std::string name;
    BankImageContents image;
};

enum class NetworkFindingKind {
    SameNodeId, // two converters with one ID Device: their own services' frames collide
    SharedTransmitCobId, // one COB-ID sent by two converters
    ServiceCobId, // a PDO on the identifier of another converter's own service
};

// "same-node-id", "shared-transmit-cob-id", "service-cob-id".
const char* network_finding_kind_name(NetworkFindingKind kind);

struct NetworkFinding {
    NetworkFindingKind kind;
    std::string message; // naming both converters and their rows, without a full stop
    bool operator==(const NetworkFinding&) const = default;
};

// What collides when the members share one bus, in this order:
//   A and B have the same ID Device 10: their emergency, SDO and heartbeat identifiers collide
//   COB-ID 0x181 is sent by A (transmit row 2) and B (transmit rows 1 and 3)
//   A (receive row 3) takes COB-ID 0x08A, the emergency identifier (EMCY) of B, 0x080 + ID Device 10
// A converter's node id is the ID Device its parameter block holds; one without a parameter
// block, or with an ID Device no converter takes (0 or past 127), takes part in neither the
// node id check nor the service check as the owner of services. What one converter's tables do
// on their own is for the check of that converter. Rows are counted from 1.
std::vector<NetworkFinding> find_network_collisions(std::span<const NetworkMember> members);
