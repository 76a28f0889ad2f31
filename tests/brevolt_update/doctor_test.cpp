/*
 * Tests the doctor command, which opens each named serial port, sends marker reads without
 * writing, and reports its findings per port as text or as one JSON object per line, with advice.
 * Some tests run the whole command against simulated devices, through the fixture's run or a
 * spawned Program. Others call examine_port, run_doctor and doctor_advice directly, with
 * DoctorSettings whose describe, pause and stop_asked hooks replace port description, waiting and
 * interruption. The advice suite builds PortFindings by hand with answered and refused, so each
 * advice rule is checked without a device. Most device tests also require the simulator's log to
 * hold no write.
 */
#include "tests/brevolt_update/program.h"
#include "tests/brevolt_update/update_fixture.h"
#include "tests/support/pty_pair.h"
#include "updater/cli/doctor.h"
#include "updater/cli/doctor_advice.h"
#include "updater/cli/doctor_report.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace update_fixture;

// True when part occurs anywhere in text; an empty part is always found, since find("") returns 0.
bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Ends every text with a newline, so has() can look for a phrase in any one advice sentence; an
// empty list gives an empty string.
std::string joined(const std::vector<std::string>& texts)
{
    std::string all;
    for (const std::string& t : texts)
        all += t + "\n";
    return all;
}

// Each line one JSON object with the doctor's fields; in the order of the lines.
std::vector<nlohmann::json> doctor_objects(const std::string& out)
{
    std::vector<nlohmann::json> objects;
    for (const std::string& line : lines_of(out)) {
        // Parsing with exceptions off (the false argument) lets a bad line fail the expectation
        // below and be skipped, instead of aborting the whole test.
        const nlohmann::json o = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(o.is_object()) << line;
        if (!o.is_object())
            continue;
        // Every key must be present even when its value is null, so a key left out and a null
        // value are told apart.
        for (const char* key :
             {"schema", "port", "device", "stable_name", "driver", "usb", "can_open", "cause", "detail",
              "latency_timer_ms", "low_latency", "reads", "answered", "marker", "round_trip_ms", "wire_ms", "advice"})
            EXPECT_TRUE(o.contains(key)) << key << " missing in " << line;
        // advice must be an array even when empty, since advice_of iterates it.
        EXPECT_TRUE(o["advice"].is_array()) << line;
        objects.push_back(o);
    }
    return objects;
}

// A string's text; "" for anything else (null among them).
std::string text_of(const nlohmann::json& v) { return v.is_string() ? v.get<std::string>() : std::string(); }

// Joins the advice array like joined does; an entry that is not a string gives an empty line
// rather than failing.
std::string advice_of(const nlohmann::json& o)
{
    std::string all;
    for (const nlohmann::json& a : o["advice"])
        all += text_of(a) + "\n";
    return all;
}

// A serial port as describe_serial_port sees an FTDI adapter with its usual timer.
SerialPortInfo ftdi_adapter(const std::string& device)
{
    // The 16 ms timer is the case the udev advice is for; tests copy this and set the timer to 1
    // or -1 to see the advice change.
    return {.device = device,
            .stable_name = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A10K1234-if00-port0",
            .driver = "ftdi_sio",
            .usb = true,
            .vendor_id = "0403",
            .product_id = "6001",
            .manufacturer = "FTDI",
            .product = "FT232R USB UART",
            .serial_number = "A10K1234",
            .latency_timer_ms = 16,
            .can_open = true};
}

// Gives the doctor tests their own suite name on top of the BrevoltUpdate fixture.
class Doctor : public BrevoltUpdate {};

// With default settings a healthy device gets exactly five marker reads: the log must show read
// #5, no sixth, and no write.
TEST_F(Doctor, AHealthyDeviceAnswersEveryReadAndNothingIsWritten)
{
    SimProcess sim;
    const Outcome r = run({"doctor", sim.device()});
    EXPECT_EQ(r.status, Exit_All_Ok) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(lines_of(r.out).front(), sim.device());
    // A pseudo-terminal opens but does not grant low latency; that is only reported, and the port
    // still passes with Exit_All_Ok.
    EXPECT_TRUE(has(r.out, "  opens: yes, low latency not granted\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  marker: 0x73914000 (5 of 5 reads answered)\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  round trip: median ")) << r.out;
    // A passing port prints no cause line at all.
    EXPECT_FALSE(has(r.out, "cause:")) << r.out;
    const std::string log = sim.log();
    EXPECT_TRUE(has(log, ": read #5 kind 00 address 03F000 command 03 length 0080")) << log;
    EXPECT_FALSE(has(log, ": read #6")) << log;
    EXPECT_FALSE(has(log, ": write #")) << log;
}

// --json placed among the ports still applies to every port, and the output keeps the order of the
// arguments; one failing port is enough for Exit_Device_Failed.
TEST_F(Doctor, EachPortGetsAJsonLineInTheOrderGiven)
{
    SimProcess good;
    SimProcess silent({"--silent"});
    SimProcess cleared({"--marker", "0"});
    // A path in the test directory that is never created, so the port is missing rather than
    // unopenable.
    const std::string missing = dir / "ttyUSB9";
    const Outcome r = run({"doctor", good.device(), silent.device(), "--json", cleared.device(), missing});
    EXPECT_EQ(r.status, Exit_Device_Failed) << r.out << r.err;
    const std::vector<nlohmann::json> o = doctor_objects(r.out);
    // ASSERT, not EXPECT, because the checks below index o[0] to o[3].
    ASSERT_EQ(o.size(), 4u) << r.out;

    EXPECT_EQ(text_of(o[0]["port"]), good.device());
    EXPECT_EQ(o[0]["schema"].get<int>(), 4);
    EXPECT_TRUE(o[0]["can_open"].get<bool>());
    EXPECT_TRUE(o[0]["cause"].is_null());
    EXPECT_TRUE(o[0]["usb"].is_null()); // a pseudo-terminal: only what is known
    EXPECT_TRUE(o[0]["latency_timer_ms"].is_null());
    EXPECT_EQ(o[0]["low_latency"], nlohmann::json(false));
    EXPECT_EQ(text_of(o[0]["marker"]), "0x73914000");
    EXPECT_EQ(o[0]["reads"].get<int>(), 5);
    EXPECT_EQ(o[0]["answered"].get<int>(), 5);
    EXPECT_GT(o[0]["round_trip_ms"]["median"].get<double>(), 0.0);
    EXPECT_GE(o[0]["round_trip_ms"]["worst"].get<double>(), o[0]["round_trip_ms"]["median"].get<double>());
    // wire_ms is checked to a thousandth, while round trips vary with scheduling and are only
    // bounded from below.
    EXPECT_NEAR(o[0]["wire_ms"].get<double>(), 23.698, 0.001);

    EXPECT_EQ(text_of(o[1]["port"]), silent.device());
    EXPECT_EQ(text_of(o[1]["cause"]), "no-answer");
    // A device that never answered leaves marker and round trips null, not zero.
    EXPECT_TRUE(o[1]["marker"].is_null());
    EXPECT_TRUE(o[1]["round_trip_ms"].is_null());
    EXPECT_TRUE(has(advice_of(o[1]), "boot mode")) << advice_of(o[1]);
    EXPECT_TRUE(has(advice_of(o[1]), "BOOT led must blink quickly")) << advice_of(o[1]);

    // A marker that does not allow writing is said; the device did answer.
    EXPECT_EQ(text_of(o[2]["cause"]), "protected");
    EXPECT_EQ(text_of(o[2]["marker"]), "0x00000000");
    EXPECT_TRUE(has(text_of(o[2]["detail"]), "cleared memory"));
    EXPECT_TRUE(has(advice_of(o[2]), "INIT : PROTECTION")) << advice_of(o[2]);

    // A missing port is never opened, so low_latency is null and no read is counted.
    EXPECT_EQ(text_of(o[3]["cause"]), "port-missing");
    EXPECT_FALSE(o[3]["can_open"].get<bool>());
    EXPECT_TRUE(o[3]["low_latency"].is_null());
    EXPECT_EQ(o[3]["reads"].get<int>(), 0);

    // Only three logs are checked; the missing port has no simulator.
    EXPECT_FALSE(has(good.log() + silent.log() + cleared.log(), ": write #"));
}

// The text shows "0 of 1", so after an unanswered first read the doctor sends no further reads.
TEST_F(Doctor, ASilentDeviceFailsWithTheBootModeAdvice)
{
    SimProcess silent({"--silent"});
    const Outcome r = run({"doctor", silent.device()});
    EXPECT_EQ(r.status, Exit_Device_Failed) << r.out << r.err;
    EXPECT_TRUE(has(r.out, "  marker: none read (0 of 1 reads answered)\n")) << r.out;
    EXPECT_TRUE(has(r.out, "  cause: no-answer: the device on " + silent.device() + " did not answer the marker read"))
        << r.out;
    EXPECT_TRUE(has(r.out, "  advice: Put the converter in boot mode")) << r.out;
}

TEST_F(Doctor, AStopEndsTheExaminationAndStartsNoOtherPort)
{
    SimProcess first;
    SimProcess second;
    std::ostringstream out;
    DoctorSettings settings;
    // A pause that returns at once keeps the test from waiting for the port to settle.
    settings.pause = [](std::chrono::milliseconds) {};
    int asked = 0;
    settings.stop_asked = [&asked] { return ++asked > 3; }; // before the port, then two reads
    // The true argument asks for JSON lines, which doctor_objects parses; run_doctor returns 1
    // because a port was interrupted.
    EXPECT_EQ(run_doctor({first.device(), second.device()}, true, out, settings), 1);
    const std::vector<nlohmann::json> o = doctor_objects(out.str());
    ASSERT_EQ(o.size(), 2u) << out.str();
    // With the fourth stop_asked call returning true, the first port stops after two answered
    // reads.
    EXPECT_EQ(text_of(o[0]["cause"]), "interrupted");
    EXPECT_EQ(o[0]["answered"].get<int>(), 2);
    EXPECT_EQ(text_of(o[1]["cause"]), "interrupted");
    // The second port still gets a line, marked interrupted with no reads.
    EXPECT_EQ(o[1]["reads"].get<int>(), 0);
    EXPECT_TRUE(o[0]["can_open"].get<bool>());
    EXPECT_TRUE(o[1]["can_open"].is_null()) << "never tried"; // not false
    // An empty log shows the second port was never opened.
    EXPECT_EQ(second.log(), "");
}

// A line that talks by itself (a converter not in boot mode, another program) would seem to
// answer every read with whatever it says: what comes unasked makes the line's answers untrusted.
TEST(DoctorOnATalkingLine, BytesThatComeUnaskedAreNoAnswer)
{
    PtyPair line;
    DoctorSettings settings;
    // Only the device is described, so no USB facts enter the findings.
    settings.describe = [](const std::string& port) { return SerialPortInfo{.device = port}; };
    // The line talks while the doctor lets the port settle, which takes its real time.
    settings.pause = [&line](std::chrono::milliseconds d) {
        // During each pause the line sends 300 bytes that nothing asked for, then the pause takes
        // its real time so the bytes can arrive.
        line.send(std::string(300, '0'));
        std::this_thread::sleep_for(d);
    };
    const PortFindings f = examine_port(line.path(), settings);
    EXPECT_EQ(cause_word(f.cause), "bad-answer");
    EXPECT_NE(f.detail.find("before any question was sent"), std::string::npos) << f.detail;
    // No read is counted: the unasked bytes make the doctor give up before sending a question.
    EXPECT_EQ(f.reads, 0);
    EXPECT_FALSE(answered_every_read(f));
}

TEST_F(Doctor, WrongArgumentsEndWithStatusTwo)
{
    SimProcess sim;
    // Each list must be refused as usage: no port, the same port twice, a firmware option, and
    // --quiet.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"doctor"},
             {"doctor", sim.device(), sim.device()},
             {"doctor", sim.device(), "--firmware", firmware_file},
             {"doctor", sim.device(), "--quiet"},
         }) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, Exit_Usage) << args.back() << r.out;
        EXPECT_TRUE(has(r.err, "Try 'brevolt-update --help'.")) << r.err;
    }
    // The empty log shows that no refused argument list reached the device.
    EXPECT_EQ(sim.log(), "");
}

// A line whose answers come well after their time on the wire: the device thinks 20 ms, and the
// answer crosses at 115200 bit/s behind a 16 ms adapter timer. The advice about the timer is
// given only for a USB adapter whose timer is known; any other port is told what adds time.
TEST(DoctorOnASlowLine, TheLatencyTimerAdviceNeedsAUsbAdapterWithATimer)
{
    SimProcess sim({"--baud", "115200", "--usb-latency", "16", "--latency", "20"});
    // Each row gives a way to describe the port and whether the udev timer advice must appear; the
    // time-on-the-wire advice must appear exactly when it does not.
    struct Row {
        const char* what;
        std::function<SerialPortInfo(const std::string&)> describe;
        bool timer_advice;
    };
    const std::vector<Row> rows{
        {"pseudo-terminal", [](const std::string& port) { return describe_serial_port(port); }, false},
        {"FTDI adapter at 16 ms", ftdi_adapter, true},
        {"FTDI adapter at 1 ms",
         [](const std::string& port) {
             SerialPortInfo p = ftdi_adapter(port);
             p.latency_timer_ms = 1;
             return p;
         },
         false},
    };
    for (const Row& row : rows) {
        DoctorSettings settings;
        settings.describe = row.describe;
        // No settling wait; the simulator's own latencies make the line slow.
        settings.pause = [](std::chrono::milliseconds) {};
        const PortFindings f = examine_port(sim.device(), settings);
        EXPECT_TRUE(answered_every_read(f)) << row.what << ": " << f.detail;
        // The wire and the device's own time alone take 43.7 ms.
        ASSERT_TRUE(round_trips(f)) << row.what;
        // The median must exceed the doctor's own slowness threshold, slow_round_trip_ratio times
        // the marker read's wire time, so every row counts as slow and only the port's description
        // changes the advice.
        EXPECT_GT(round_trips(f)->median_ms, slow_round_trip_ratio * marker_read_wire_ms()) << row.what;
        const std::string advice = joined(doctor_advice(f));
        EXPECT_EQ(has(advice, "ATTR{latency_timer}=\"1\""), row.timer_advice) << row.what << ": " << advice;
        EXPECT_EQ(has(advice, "times its time on the wire"), !row.timer_advice) << row.what << ": " << advice;
    }
    EXPECT_FALSE(has(sim.log(), ": write #"));
}

// The advice for what was found, without a device: each row a port's findings and what the
// advice must and must not say.
struct AdviceCase {
    const char* name;
    PortFindings findings;
    std::vector<std::string> says = {};
    std::vector<std::string> never = {};
};

// Findings of a port that opened and answered every read: reads is the number of round trips
// given, the marker is the healthy simulator's, and cause stays at its default.
PortFindings answered(SerialPortInfo info, std::vector<double> round_trips, bool low_latency = false)
{
    PortFindings f;
    f.port = info.device;
    f.info = std::move(info);
    f.opened = true;
    f.low_latency = low_latency;
    f.reads = static_cast<int>(round_trips.size());
    f.round_trips_ms = std::move(round_trips);
    f.marker = 0x73914000;
    return f;
}

// Findings of a port that failed with the given cause before any read; detail is a placeholder
// that no expected advice phrase depends on, and ownership defaults to an empty PortOwnership.
PortFindings refused(Cause cause, PortOwnership ownership = {}, const std::string& port = "/dev/ttyUSB0")
{
    PortFindings f;
    f.port = port;
    f.info.device = port;
    f.cause = cause;
    f.detail = "the sentence";
    f.ownership = std::move(ownership);
    return f;
}

// A root:dialout node; mode 0660 gives the group read and write, so joining the group helps, while
// 0600 gives the group nothing.
PortOwnership dialout_port(GroupStanding standing, unsigned mode = 0660)
{
    return {.known = true, .owner = "root", .group = "dialout", .mode = mode, .standing = standing};
}

class DoctorAdvice : public testing::TestWithParam<AdviceCase> {};

// Each expected phrase may appear anywhere in the joined advice; each forbidden one nowhere.
TEST_P(DoctorAdvice, SaysWhatToDo)
{
    const std::string advice = joined(doctor_advice(GetParam().findings));
    for (const std::string& part : GetParam().says)
        EXPECT_TRUE(has(advice, part)) << part << " not in:\n" << advice;
    for (const std::string& part : GetParam().never)
        EXPECT_FALSE(has(advice, part)) << part << " in:\n" << advice;
}

// The rule file the udev advice tells the user to write with sudo tee.
const std::string rule_file = "/etc/udev/rules.d/99-brevolt-serial.rules";

INSTANTIATE_TEST_SUITE_P(
    Findings, DoctorAdvice,
    testing::Values(
        AdviceCase{.name = "FastLineNeedsNothing",
                   .findings = answered(ftdi_adapter("/dev/ttyUSB0"), {23.9, 24.0, 24.2, 24.5, 30.0}),
                   .never = {"latency", "wire", "boot"}},
        AdviceCase{
            .name = "SlowFtdiAdapterGetsTheUdevRule",
            .findings = answered(ftdi_adapter("/dev/ttyUSB0"), {32.0, 32.1, 32.4, 35.0, 32.2}),
            .says = {"latency timer is 16 ms", "did not grant low latency",
                     "echo 'ACTION==\"add\", SUBSYSTEM==\"usb-serial\", DRIVER==\"ftdi_sio\", "
                     "ATTR{latency_timer}=\"1\"' | sudo tee "
                         + rule_file,
                     "sudo udevadm control --reload && sudo udevadm trigger --action=add --subsystem-match=usb-serial"},
            .never = {"times its time on the wire"}},
        AdviceCase{.name = "ADriverNameThatIsNoPlainNameStaysOutOfTheRule",
                   .findings =
                       [] {
                           // A driver name holding quotes and a udev key must never reach the
                           // rule, so the rule is given without DRIVER; low latency is granted
                           // here, so there is no "did not grant" line.
                           SerialPortInfo p = ftdi_adapter("/dev/ttyUSB0");
                           p.driver = "ftdi\" RUN+=\"x";
                           return answered(p, {40, 40, 40}, true);
                       }(),
                   .says = {"echo 'ACTION==\"add\", SUBSYSTEM==\"usb-serial\", ATTR{latency_timer}=\"1\"'"},
                   .never = {"DRIVER", "RUN", "did not grant"}},
        AdviceCase{.name = "SlowAdapterAtOneMillisecondIsToldWhatElseAddsTime",
                   .findings =
                       [] {
                           // With the timer already at 1 ms the udev rule cannot help: 47.4 ms
                           // against the 23.7 ms wire gives the ratio 2.00 the advice prints.
                           SerialPortInfo p = ftdi_adapter("/dev/ttyUSB0");
                           p.latency_timer_ms = 1;
                           return answered(p, {47.4, 47.4, 47.4, 47.4});
                       }(),
                   .says = {"A marker read takes 2.00 times its time on the wire (47.4 ms against 23.7 ms)"},
                   .never = {"udev"}},
        AdviceCase{.name = "SlowAdapterWithoutATimerIsToldWhatElseAddsTime",
                   .findings =
                       [] {
                           // A cdc_acm port with latency_timer_ms -1 gets the general advice on
                           // what adds time, never the udev rule.
                           SerialPortInfo p = ftdi_adapter("/dev/ttyACM0");
                           p.driver = "cdc_acm";
                           p.latency_timer_ms = -1;
                           return answered(p, {40, 40, 40});
                       }(),
                   .says = {"times its time on the wire"},
                   .never = {"udev"}},
        AdviceCase{.name = "SlowPseudoTerminalIsToldWhatElseAddsTime",
                   .findings = answered(SerialPortInfo{.device = "/dev/pts/3"}, {60, 61, 62}),
                   .says = {"times its time on the wire", "the line", "a busy computer", "a slow device"},
                   .never = {"udev"}},
        AdviceCase{.name = "PermissionOfAGroupToJoin",
                   .findings = refused(Cause::permission, dialout_port(GroupStanding::NotMember)),
                   .says = {"Add this user to the group dialout", "sudo usermod -aG dialout \"$USER\""}},
        AdviceCase{.name = "PermissionOfAGroupJoinedBeforeThisLogin",
                   .findings = refused(Cause::permission, dialout_port(GroupStanding::JoinedNotInLogin)),
                   .says = {"Log out and in again"},
                   .never = {"usermod"}},
        AdviceCase{.name = "PermissionThatNoGroupGives",
                   .findings = refused(Cause::permission, dialout_port(GroupStanding::NotMember, 0600)),
                   .says = {"Ask the administrator of this machine to let this user read and write /dev/ttyUSB0."},
                   .never = {"usermod"}},
        AdviceCase{.name = "BusyPortNamesTheCommandThatFindsTheHolder",
                   .findings = refused(Cause::port_busy, {}, "/dev/serial/by-id/usb-it's here"),
                   .says = {"fuser -v '/dev/serial/by-id/usb-it'\\''s here'"}},
        AdviceCase{.name = "MissingPortPointsToTheList",
                   .findings = refused(Cause::port_missing),
                   .says = {"brevolt-update list-ports"}},
        AdviceCase{.name = "SilentDeviceIsToldBootModePowerAndWiring",
                   .findings = refused(Cause::no_answer),
                   .says = {"boot mode", "BOOT led must blink quickly", "powered", "wired"}},
        AdviceCase{.name = "ProtectedMarkerIsSaid",
                   .findings = refused(Cause::protected_memory),
                   .says = {"INIT : PROTECTION"}}),
    [](const testing::TestParamInfo<AdviceCase>& info) { return std::string(info.param.name); });

// No round trips give nothing. An odd count takes the middle of the sorted values: 10, 30, 50
// gives 30. An even count averages the two middle ones: 20 and 30 give 25. worst is the largest
// value.
TEST(DoctorRoundTrips, MedianAndWorst)
{
    PortFindings f;
    EXPECT_FALSE(round_trips(f));
    f.round_trips_ms = {30, 50, 10};
    EXPECT_EQ(round_trips(f)->median_ms, 30);
    EXPECT_EQ(round_trips(f)->worst_ms, 50);
    f.round_trips_ms = {40, 10, 20, 30};
    EXPECT_EQ(round_trips(f)->median_ms, 25);
    EXPECT_EQ(round_trips(f)->worst_ms, 40);
}

// As the real program, for a user outside the group that owns the port.
TEST(DoctorProgram, APortTheUserMayNotOpenNamesTheGroupToJoin)
{
    // Making a device node owned by the group dialout needs root, so the test is skipped for any
    // other user.
    if (geteuid() != 0)
        GTEST_SKIP() << "making a device node of the group dialout needs root";
    TempDir dir;
    allow_unprivileged_user(dir.path());
    SimProcess sim;
    const std::string node = dir / "ttyKX0";
    // An empty string from make_dialout_node means the node was made.
    ASSERT_EQ(make_dialout_node(sim.device(), node), "");
    Program p({"doctor", node}, true);
    const ProgramEnd f = p.finish();
    // A port that cannot be opened ends the run with status 1.
    EXPECT_EQ(f.status, 1) << f.out << f.err;
    EXPECT_TRUE(has(f.out, "  opens: no\n  cause: permission: cannot open " + node + ": Permission denied.")) << f.out;
    EXPECT_TRUE(has(f.out, "  advice: Add this user to the group dialout")) << f.out;
    EXPECT_TRUE(has(f.out, "sudo usermod -aG dialout \"$USER\"")) << f.out;
    // Permission is refused at open, so the simulator never sees a read.
    EXPECT_EQ(sim.log(), "");
}

// As the real program at the real line speed, with its own clock and pauses.
TEST(DoctorProgram, ExaminesADeviceAtLineSpeed)
{
    // The simulator runs at 115200 bit/s, so real wire time enters the round trip.
    SimProcess sim({"--baud", "115200"});
    Program p({"doctor", "--json", sim.device()});
    const ProgramEnd f = p.finish();
    EXPECT_EQ(f.status, 0) << f.out << f.err;
    const std::vector<nlohmann::json> o = doctor_objects(f.out);
    ASSERT_EQ(o.size(), 1u) << f.out;
    EXPECT_EQ(text_of(o[0]["marker"]), "0x73914000");
    // No answer can come back before both have crossed the wire.
    EXPECT_GT(o[0]["round_trip_ms"]["median"].get<double>(), o[0]["wire_ms"].get<double>()) << f.out;
    EXPECT_FALSE(has(sim.log(), ": write #"));
}

} // namespace
