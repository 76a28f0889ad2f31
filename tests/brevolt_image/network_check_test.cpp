/*
 * Tests two kinds of finding. check warns of a PDO row on an identifier CANopen keeps for other
 * uses, and check --network names identifiers that converters on one bus would share. The edge
 * cases put one COB-ID on a receive row of one project and a transmit row of another, both with ID
 * Device 10. They expect either the same words for both rows or no output at all. The network
 * tests write three converters whose every pair collides, and expect the same findings from their
 * projects and from images built from them.
 */
#include "tests/brevolt_image/image_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_project.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A COB-ID a case gives to a receive row of one project and a transmit row of another, both at
// node 10.
struct EdgeCase {
    const char* name;
    friend void PrintTo(const EdgeCase& c, std::ostream* os) { *os << c.name; }
    std::string cob_id;
    std::string use; // what check says after the COB-ID, "" when nothing
};

class BrevoltImageReservedEdges : public testing::TestWithParam<EdgeCase> {
protected:
    TempDir dir;
};

TEST_P(BrevoltImageReservedEdges, CheckWarnsOfARowOnAReservedIdentifier)
{
    const EdgeCase& c = GetParam();
    TestProject receiver{.receive = {{c.cob_id, "8", ""}}};
    TestProject sender{.transmit = {{c.cob_id, "8", ""}}};
    // ID Device 10 is what makes 0x08A, 0x080 + 10, the own EMCY, and 0x60A, 0x600 + 10, the own
    // SDO request.
    receiver.params.CANopen_ID = sender.params.CANopen_ID = "10";
    const std::string rx = receiver.write(dir / "Receiver");
    const std::string tx = sender.write(dir / "Sender");
    const ProgramRun run = brevolt_image({"check", rx, tx});
    // Findings go to standard output; standard error stays empty whether or not one is found.
    EXPECT_EQ(run.err, "");
    if (c.use.empty()) {
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out, "");
        return;
    }
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              rx + "/RPDOs.xml:1: receive row 1: COB-ID " + c.cob_id + " " + c.use + "\n" + tx
                  + "/TPDOs.xml:1: transmit row 1: COB-ID " + c.cob_id + " " + c.use + "\n");
}

const std::string Reserved = "kept by CANopen for future use (reserved)";
const std::string Sdo_Answers = "kept by CANopen for the nodes' SDO answers (default SDO, server to client)";
const std::string Sdo_Requests = "kept by CANopen for SDO requests to the nodes (default SDO, client to server)";
const std::string Heartbeats = "kept by CANopen for the nodes' heartbeats (NMT error control)";
const std::string Lss = "kept by CANopen for future use (reserved; LSS takes 0x7E4 and 0x7E5)";

// Each range is tried at its edges, with a free identifier next to it where there is one. 0x080,
// the SYNC identifier, and 0x181 to 0x580 give nothing, nor do 0x600, 0x680, 0x6DF and 0x700
// between the kept ranges.
INSTANTIATE_TEST_SUITE_P(
    Edges, BrevoltImageReservedEdges,
    testing::Values(EdgeCase{"LastBelowSync", "0x07F", "lies in 0x001 to 0x07F, " + Reserved},
                    EdgeCase{"Sync", "0x080", ""},
                    EdgeCase{"OwnEmcy", "0x08A",
                             "is the converter's own emergency identifier (EMCY), 0x080 + ID Device 10"},
                    EdgeCase{"LastBeforeTheFirstPdo", "0x180", "lies in 0x101 to 0x180, " + Reserved},
                    EdgeCase{"FirstDefaultPdo", "0x181", ""}, EdgeCase{"LastDefaultPdo", "0x580", ""},
                    EdgeCase{"FirstSdoAnswer", "0x581", "lies in 0x581 to 0x5FF, " + Sdo_Answers},
                    EdgeCase{"LastSdoAnswer", "0x5FF", "lies in 0x581 to 0x5FF, " + Sdo_Answers},
                    EdgeCase{"BetweenTheSdoRanges", "0x600", ""},
                    EdgeCase{"OwnSdoRequest", "0x60A",
                             "lies in 0x601 to 0x67F, " + Sdo_Requests
                                 + ": the converter's own SDO request identifier (client to server), 0x600 + ID "
                                   "Device 10"},
                    EdgeCase{"LastSdoRequest", "0x67F", "lies in 0x601 to 0x67F, " + Sdo_Requests},
                    EdgeCase{"AfterTheSdoRequests", "0x680", ""}, EdgeCase{"BeforeTheReservedGap", "0x6DF", ""},
                    EdgeCase{"FirstOfTheReservedGap", "0x6E0", "lies in 0x6E0 to 0x6FF, " + Reserved},
                    EdgeCase{"LastOfTheReservedGap", "0x6FF", "lies in 0x6E0 to 0x6FF, " + Reserved},
                    EdgeCase{"BeforeTheHeartbeats", "0x700", ""},
                    EdgeCase{"FirstHeartbeat", "0x701", "lies in 0x701 to 0x77F, " + Heartbeats},
                    EdgeCase{"LastIdentifier", "0x7FF", "lies in 0x780 to 0x7FF, " + Lss}),
    [](const testing::TestParamInfo<EdgeCase>& info) { return std::string(info.param.name); });

// Three converters of one bus, each pair colliding in one way.
class BrevoltImageNetwork : public testing::Test {
protected:
    TempDir dir;
    std::string a, b, c;

    void SetUp() override
    {
        // A sends 0x281, as B does, and receives 0x58C, which is 0x580 + 12, the SDO answer of C.
        TestProject pa{.receive = {{"0x201", "8", "set point"}, {"0x58C", "8", "a peer's answer"}},
                       .transmit = {{"0x181", "8", "speed"}, {"0x281", "4", "torque"}}};
        pa.params.CANopen_ID = "10";
        // B shares A's ID Device 10, the first collision.
        TestProject pb{.transmit = {{"0x182", "8", ""}, {"0x281", "2", ""}}};
        pb.params.CANopen_ID = "10";
        // C receives 0x181, which A sends, and that is no collision. It sends 0x08A, which is
        // 0x080 + 10, the EMCY of both A and B, so it gets one line for each.
        TestProject pc{.receive = {{"0x181", "8", "speed of A"}}, .transmit = {{"0x08A", "8", "alarm"}}};
        pc.params.CANopen_ID = "12";
        a = pa.write(dir / "A");
        b = pb.write(dir / "B");
        c = pc.write(dir / "C");
    }

    // What check --network prints of the three, named na, nb and nc.
    static std::string findings(const std::string& na, const std::string& nb, const std::string& nc)
    {
        // The lines come in the order check prints them: the shared ID Device, the shared transmit
        // COB-ID, the row on an SDO answer, then the EMCY sends.
        return na + " and " + nb
            + " have the same ID Device 10: their emergency, SDO and heartbeat identifiers collide\n"
              "COB-ID 0x281 is sent by "
            + na + " (transmit row 2) and " + nb + " (transmit row 2)\n" + na
            + " (receive row 2) takes COB-ID 0x58C, the SDO answer identifier (server to client) of " + nc
            + ", 0x580 + ID Device 12\n" + nc
            + " (transmit row 1) sends COB-ID 0x08A, the emergency identifier (EMCY) of " + na
            + ", 0x080 + ID Device 10\n" + nc
            + " (transmit row 1) sends COB-ID 0x08A, the emergency identifier (EMCY) of " + nb
            + ", 0x080 + ID Device 10\n";
    }
};

TEST_F(BrevoltImageNetwork, EachCollisionNamesBothConvertersAndTheirRows)
{
    // B is given with a trailing slash, yet the findings name it without one.
    const ProgramRun run = brevolt_image({"check", "--network", a, b + "/", c});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, findings(a, b, c));
}

TEST_F(BrevoltImageNetwork, ImagesCollideAsTheirProjectsDo)
{
    for (const std::string& project : {a, b, c})
        ASSERT_EQ(brevolt_image({"build", project}).status, 0);
    const std::string image = "/bin/bank.bin";
    // --network stands after the first image here, and the findings name the image files.
    const ProgramRun run = brevolt_image({"check", a + image, "--network", b + image, c + image});
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, findings(a + image, b + image, c + image));
}

TEST_F(BrevoltImageNetwork, ConvertersApartPrintNothingAndJsonGivesTheKind)
{
    // D takes A's PDO, as a peer should, and sends on an identifier of its own.
    TestProject pd{.receive = {{"0x181", "8", ""}}, .transmit = {{"0x301", "8", ""}}};
    // With ID Device 13, A's receive row on 0x58C, 0x580 + 12, meets no SDO answer of D, and 0x301
    // is sent by no one else.
    pd.params.CANopen_ID = "13";
    const ProgramRun apart = brevolt_image({"check", "--network", a, pd.write(dir / "D")});
    EXPECT_EQ(apart.status, 0) << apart.out << apart.err;
    EXPECT_EQ(apart.out, "");
    const ProgramRun two = brevolt_image({"check", "--network", "--json", a, b});
    EXPECT_EQ(two.status, 1) << two.err;
    // The first JSON object is the same-node-id finding, with the same message as the text output.
    EXPECT_EQ(two.out.substr(0, two.out.find('\n')),
              "{\"kind\":\"same-node-id\",\"message\":\"" + a + " and " + b
                  + " have the same ID Device 10: their emergency, SDO and heartbeat identifiers collide\"}");
}

TEST_F(BrevoltImageNetwork, OneConverterOrAnUnusableOneIsWrongArguments)
{
    // The two-byte file is given where an image is expected.
    write_file(dir / "damaged.bin", "BV");
    // One converter alone, a missing path, an unreadable image, and --network twice each give
    // status 2.
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"check", "--network", a},
                                               {"check", "--network", a, dir / "missing"},
                                               {"check", "--network", a, dir / "damaged.bin"},
                                               {"check", "--network", "--network", a, b}}) {
        const ProgramRun run = brevolt_image(args);
        EXPECT_EQ(run.status, 2) << args.back();
        EXPECT_EQ(run.out, "") << args.back();
        EXPECT_NE(run.err, "") << args.back();
    }
}

} // namespace
