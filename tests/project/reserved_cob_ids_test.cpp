/*
 * Tests reserved_cob_id_findings, which takes a table direction, its rows and an optional node id,
 * and returns one message per row whose COB-ID the CANopen network keeps for other uses. It also
 * tests node_id_of, which turns an ID Device text into that node id. The edge cases put a value on
 * each border of each range as row 2, behind a free 0x201 row, and run them in both tables with
 * node id 10. The table cases check row order, identifiers the transmit table's own check refuses,
 * and how the node id decides the converter's own identifiers.
 */
#include "project/reserved_cob_ids.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

constexpr PdoDirection Rx = PdoDirection::Receive;
constexpr PdoDirection Tx = PdoDirection::Transmit;

// The shared ending of every message about a range kept for future use.
const std::string Reserved = "kept by CANopen for future use (reserved)";

struct EdgeCase {
    const char* name;
    friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
    std::string written;
    std::string finding; // after "receive row 1: COB-ID "; "" when a PDO may have the identifier
};

// COB-ID 0 (NMT) only the receive table takes; see the table cases. The converter's node id is 10: its EMCY is 0x08A, its SDO identifiers 0x58A and 0x60A, its
// heartbeat 0x70A.
class ReservedCobIdEdges : public testing::TestWithParam<EdgeCase> {};

// Row 1 is a free identifier, so any finding must name row 2, and the free row must draw nothing.
TEST_P(ReservedCobIdEdges, AreFoundInBothTablesWithWhatTheNetworkUsesThemFor)
{
    const EdgeCase& c = GetParam();
    for (const PdoDirection table : {Rx, Tx}) {
        const std::string name = table == Rx ? "receive" : "transmit";
        const std::vector<PdoEntry> rows{{"0x201", "8", ""}, {c.written, "8", ""}};
        // The expected line is built from the table name, because each edge case runs once per
        // table.
        const std::vector<std::string> expected = c.finding.empty()
            ? std::vector<std::string>{}
            : std::vector<std::string>{name + " row 2: COB-ID " + c.finding};
        EXPECT_EQ(reserved_cob_id_findings(table, rows, 10u), expected) << name;
    }
}

// A message adds "(written X)" only when the text differs from the three-digit hexadecimal form.
// For example, "0x07F" gets none, while "1", "138" (0x08A) and "$7FF" do. The own-identifier
// messages append 0x080, 0x580 or 0x700 plus ID Device 10.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ReservedCobIdEdges,
    testing::Values(
        EdgeCase{"FirstReservedAfterNmt", "1", "0x001 (written 1) lies in 0x001 to 0x07F, " + Reserved},
        EdgeCase{"LastBelowSync", "0x07F", "0x07F lies in 0x001 to 0x07F, " + Reserved}, EdgeCase{"Sync", "0x080", ""},
        EdgeCase{"AnotherNodesEmcy", "0x081", ""},
        EdgeCase{"OwnEmcy", "138",
                 "0x08A (written 138) is the converter's own emergency identifier (EMCY), "
                 "0x080 + ID Device 10"},
        EdgeCase{"Time", "0x100", ""}, EdgeCase{"FirstAfterTime", "0x101", "0x101 lies in 0x101 to 0x180, " + Reserved},
        EdgeCase{"LastBeforeTheFirstPdo", "0x180", "0x180 lies in 0x101 to 0x180, " + Reserved},
        EdgeCase{"FirstDefaultPdo", "0x181", ""}, EdgeCase{"LastDefaultPdo", "0x580", ""},
        EdgeCase{"FirstSdoAnswer", "0x581",
                 "0x581 lies in 0x581 to 0x5FF, kept by CANopen for the nodes' SDO answers (default SDO, server to "
                 "client)"},
        EdgeCase{"OwnSdoAnswer", "0x58A",
                 "0x58A lies in 0x581 to 0x5FF, kept by CANopen for the nodes' SDO answers (default SDO, server to "
                 "client): the converter's own SDO answer identifier (server to client), 0x580 + ID Device 10"},
        EdgeCase{"LastSdoAnswer", "0x5FF",
                 "0x5FF lies in 0x581 to 0x5FF, kept by CANopen for the nodes' SDO answers (default SDO, server to "
                 "client)"},
        EdgeCase{"BetweenTheSdoRanges", "0x600", ""},
        EdgeCase{"FirstSdoRequest", "0x601",
                 "0x601 lies in 0x601 to 0x67F, kept by CANopen for SDO requests to the nodes (default SDO, client "
                 "to server)"},
        EdgeCase{"LastSdoRequest", "0x67F",
                 "0x67F lies in 0x601 to 0x67F, kept by CANopen for SDO requests to the nodes (default SDO, client "
                 "to server)"},
        EdgeCase{"AfterTheSdoRequests", "0x680", ""}, EdgeCase{"BeforeTheReservedGap", "0x6DF", ""},
        EdgeCase{"FirstOfTheReservedGap", "0x6E0", "0x6E0 lies in 0x6E0 to 0x6FF, " + Reserved},
        EdgeCase{"LastOfTheReservedGap", "0x6FF", "0x6FF lies in 0x6E0 to 0x6FF, " + Reserved},
        EdgeCase{"BeforeTheHeartbeats", "0x700", ""},
        EdgeCase{"FirstHeartbeat", "0x701",
                 "0x701 lies in 0x701 to 0x77F, kept by CANopen for the nodes' heartbeats (NMT error control)"},
        EdgeCase{"OwnHeartbeat", "0x70A",
                 "0x70A lies in 0x701 to 0x77F, kept by CANopen for the nodes' heartbeats (NMT error control): the "
                 "converter's own heartbeat identifier (NMT error control), 0x700 + ID Device 10"},
        EdgeCase{"LastHeartbeat", "0x77F",
                 "0x77F lies in 0x701 to 0x77F, kept by CANopen for the nodes' heartbeats (NMT error control)"},
        EdgeCase{"FirstAfterTheHeartbeats", "0x780",
                 "0x780 lies in 0x780 to 0x7FF, kept by CANopen for future use (reserved; LSS takes 0x7E4 and "
                 "0x7E5)"},
        EdgeCase{"LastIdentifier", "$7FF",
                 "0x7FF (written $7FF) lies in 0x780 to 0x7FF, kept by CANopen for future use (reserved; LSS takes "
                 "0x7E4 and 0x7E5)"}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

struct TableCase {
    const char* name;
    friend void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }
    PdoDirection table;
    std::vector<PdoEntry> rows;
    // nullopt stands for an ID Device that yields no node id; then no own identifier is named.
    std::optional<unsigned> node_id;
    std::vector<std::string> findings;
};

class ReservedCobIdTables : public testing::TestWithParam<TableCase> {};

TEST_P(ReservedCobIdTables, NameEachRowInOrder)
{
    const TableCase& c = GetParam();
    EXPECT_EQ(reserved_cob_id_findings(c.table, c.rows, c.node_id), c.findings);
}

// In the first case, rows 1 and 3 are found and row 2 is skipped, so findings follow row order. In
// the transmit table, 0, 0x800, "x" and "-1" draw nothing here, because that table's range check
// reports them. Without a node id, 0x08A is another node's emergency identifier and is allowed.
// With node id 127, 0x080 + 127 gives 0x0FF.
INSTANTIATE_TEST_SUITE_P(
    Tables, ReservedCobIdTables,
    testing::Values(
        TableCase{"EveryRowInRowOrder",
                  Rx,
                  {{"0x701", "8", ""}, {"0x201", "8", ""}, {"0", "1", ""}},
                  10u,
                  {"receive row 1: COB-ID 0x701 lies in 0x701 to 0x77F, kept by CANopen for the nodes' heartbeats "
                   "(NMT error control)",
                   "receive row 3: COB-ID 0x000 (written 0) is kept by CANopen for network management (NMT)"}},
        // The transmit table refuses COB-ID 0 itself; what the network does with it is no question then.
        TableCase{"ACobIdTheTableRefusesIsLeftToItsCheck",
                  Tx,
                  {{"0", "8", ""}, {"0x800", "8", ""}, {"x", "8", ""}, {"-1", "8", ""}},
                  10u,
                  {}},
        TableCase{"NoNodeIdNoOwnEmcy", Rx, {{"0x08A", "8", ""}}, std::nullopt, {}},
        TableCase{"TheLastNodesEmcy",
                  Tx,
                  {{"0xFF", "8", ""}},
                  127u,
                  {"transmit row 1: COB-ID 0x0FF (written 0xFF) is the converter's own emergency identifier (EMCY), "
                   "0x080 + ID Device 127"}}),
    [](const testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

struct NodeIdCase {
    const char* id_device;
    std::optional<unsigned> node_id;
};

// Only 1 to 127 give a node id, in decimal or 0x form; 0, 128, an empty text and a non-number give
// none.
TEST(ReservedCobIdNodeId, IsAnIdDeviceTheParametersAccept)
{
    for (const NodeIdCase& c :
         {NodeIdCase{"10", 10u}, NodeIdCase{"0x7F", 127u}, NodeIdCase{"1", 1u}, NodeIdCase{"0", std::nullopt},
          NodeIdCase{"128", std::nullopt}, NodeIdCase{"", std::nullopt}, NodeIdCase{"ten", std::nullopt}})
        EXPECT_EQ(node_id_of(c.id_device), c.node_id) << c.id_device;
}

} // namespace
