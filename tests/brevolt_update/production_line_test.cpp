#include "platform/port_info.h"
#include "platform/serial/serial_port.h"
#include "platform/sha256.h"
#include "tests/brevolt_update/update_fixture.h"
#include "updater/cli/port_listing.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using namespace update_fixture;

std::string text_of(const JsonObject& o, const char* key)
{
    const auto& v = o.at(key);
    return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : std::string("(not a string)");
}

// Three converters on one project at once, as a line runs them: every device gets its own
// verdict every time, and the one holding a changed byte alone fails, saying where.
TEST_F(BrevoltUpdate, DevicesSharingAProjectGetTheirOwnVerdicts)
{
    const std::vector<std::string> loaded{"--load", "4000:" + firmware_file, "--load",
                                          "24000:" + project + "/bin/bank.bin"};
    std::vector<std::string> changed_options = loaded;
    changed_options.insert(changed_options.end(), {"--flip", "0x24004"});
    SimProcess a(loaded), b(loaded), changed(changed_options);
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE("verify round " + std::to_string(round));
        const Outcome r = run(
            {"verify", a.device(), b.device(), changed.device(), "--no-firmware", "--project", project, "--json"});
        EXPECT_EQ(r.status, Exit_Device_Failed);
        const auto results = json_results(r.out);
        ASSERT_EQ(results.size(), 3u) << r.out;
        EXPECT_EQ(text_of(results.at(a.device()), "result"), "OK");
        EXPECT_EQ(text_of(results.at(b.device()), "result"), "OK");
        const JsonObject& bad = results.at(changed.device());
        EXPECT_EQ(text_of(bad, "result"), "FAILED");
        EXPECT_EQ(text_of(bad, "cause"), "mismatch");
        EXPECT_NE(text_of(bad, "detail").find("at 0x024004 (byte 4 of the file)"), std::string::npos)
            << text_of(bad, "detail");
    }
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("flash round " + std::to_string(round));
        SimProcess x, y, z;
        const Outcome r = run(flash({x.device(), y.device(), z.device()}, {"--quiet"}));
        EXPECT_EQ(r.status, Exit_All_Ok) << r.out << r.err;
        for (const SimProcess* sim : {&x, &y, &z}) {
            EXPECT_NE(r.out.find(sim->device() + ": RESULT : OK\n"), std::string::npos) << r.out;
            EXPECT_EQ(const_cast<SimProcess*>(sim)->memory().substr(firmware_base, firmware.size()), firmware);
        }
    }
    // Nothing of the run is left where the project lies.
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
        EXPECT_NE(e.path().extension(), ".b79") << e.path();
}

// The usual forms of options: --opt=VALUE, options before and after the ports, "--" before them.
TEST_F(BrevoltUpdate, TakesTheUsualOptionForms)
{
    SimProcess sim;
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"flash", "--firmware=" + firmware_file, "--no-project", "--quiet", sim.device()},
             {"flash", "--no-project", sim.device(), "--firmware", firmware_file, "-q"},
             {"flash", "--firmware", firmware_file, "--no-project", "-q", "--", sim.device()}}) {
        const Outcome r = run(args);
        EXPECT_EQ(r.status, Exit_All_Ok) << args[1] << r.out << r.err;
        EXPECT_EQ(r.out, sim.device() + ": RESULT : OK\n");
    }
}

// Every line is one JSON object a script can read, whatever bytes the port's name holds; the
// progress of a stage never goes back.
TEST_F(BrevoltUpdate, JsonLinesStayValidAndProgressOnlyGrows)
{
    SimProcess sim;
    const std::string odd = dir / "port \xff\xfe \"x\"";
    fs::create_symlink(sim.device(), odd);
    const Outcome r = run(flash({odd}, {"--json"}));
    EXPECT_EQ(r.status, Exit_All_Ok) << r.out << r.err;
    std::map<std::string, long long> highest;
    std::string last_time;
    for (const std::string& line : lines_of(r.out)) {
        // Valid JSON, and valid UTF-8: the parser refuses bytes that are not.
        const nlohmann::json o = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(o.is_object()) << line;
        EXPECT_EQ(o["schema"], 4);
        const std::string time = o["time"].get<std::string>();
        EXPECT_GE(time, last_time);
        last_time = time;
        const std::string stage = o["stage"].get<std::string>();
        const long long progress = o["progress"].get<long long>();
        if (stage == "firmware" || stage == "project") {
            EXPECT_GE(progress, highest[stage]) << line;
            highest[stage] = progress;
        }
    }
    EXPECT_EQ(highest["firmware"], 100);
    EXPECT_EQ(highest["project"], 100);
}

TEST_F(BrevoltUpdate, AUsageErrorWithJsonEndsWithOneObject)
{
    const Outcome r = run({"flash", "--json", "--firmware", firmware_file});
    EXPECT_EQ(r.status, Exit_Usage);
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    const auto o = parse_json_line(lines[0]);
    ASSERT_TRUE(o) << lines[0];
    EXPECT_EQ(text_of(*o, "result"), "FAILED");
    EXPECT_EQ(text_of(*o, "cause"), "usage");
    EXPECT_EQ(text_of(*o, "detail"), "no port given");
}

// What each failure was, told apart where the updater's texts are the same.
TEST_F(BrevoltUpdate, FailuresCarryTheirCause)
{
    const std::string folder = dir / "a folder";
    fs::create_directories(folder);
    SimProcess held_sim;
    SerialPort holder; // another program holds this one
    holder.set_device_name(held_sim.device());
    holder.open();
    SimProcess cleared({"--marker", "0"});
    SimProcess silent({"--silent"});
    struct Case {
        std::string port;
        std::string error;
        std::string cause;
        std::string in_detail;
    };
    for (const Case& c : {Case{dir / "no-such-port", "INIT : Device Not Found", "port-missing", "/no-such-port"},
                          Case{folder, "INIT : Device Not Found", "not-a-serial-port", "a folder"},
                          Case{"/dev/null", "INIT : Device Not Found", "not-a-serial-port", "/dev/null"},
                          Case{held_sim.device(), "INIT : Device Not Found", "port-busy", held_sim.device()},
                          Case{cleared.device(), "INIT : PROTECTION", "protected", "0x00000000 (cleared memory)"},
                          Case{silent.device(), "INIT : PROTECTION", "no-answer", "boot mode"}}) {
        SCOPED_TRACE(c.port);
        const Outcome r = run(flash({c.port}, {"--json"}));
        EXPECT_EQ(r.status, Exit_Device_Failed);
        const auto results = json_results(r.out);
        ASSERT_EQ(results.size(), 1u) << r.out;
        const JsonObject& o = results.begin()->second;
        EXPECT_EQ(text_of(o, "error"), c.error);
        EXPECT_EQ(text_of(o, "cause"), c.cause);
        EXPECT_NE(text_of(o, "detail").find(c.in_detail), std::string::npos) << text_of(o, "detail");
    }
}

// A device that goes silent in the middle of a write is given up after about the time asked
// for, per try, not after a minute; plain output says why after the result.
TEST_F(BrevoltUpdate, AnswerTimeoutGivesUpASilentDeviceSoon)
{
    SimProcess dying({"--drop-after", "10"});
    const auto start = std::chrono::steady_clock::now();
    const Outcome r = run(flash({dying.device()}, {"--answer-timeout", "0.2", "--quiet"}));
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(r.status, Exit_Device_Failed);
    const auto lines = lines_of(r.out);
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0], dying.device() + ": RESULT : FAILED (FIRMWARE : Error)");
    EXPECT_TRUE(lines[1].starts_with(dying.device() + ": CAUSE : no-answer: the device on " + dying.device()
                                     + " stopped answering while writing the firmware section, at 0x004"))
        << lines[1];
    // The link's own bound is 11 s a try, five tries: far beyond this.
    EXPECT_LT(took, std::chrono::seconds(20));
}

// After the run, one document keeps what each converter received and how it went.
TEST_F(BrevoltUpdate, TheReportKeepsARecordPerDevice)
{
    SimProcess good;
    SimProcess refusing({"--no-ack", "every"});
    SimProcess silent({"--silent"});
    SimProcess spoiling({"--bad-checksum", "every"});
    const std::string report = dir / "report ü.json";
    const Outcome r = run(
        flash({good.device(), refusing.device(), silent.device(), spoiling.device()}, {"--report", report, "--quiet"}));
    EXPECT_EQ(r.status, Exit_Device_Failed);

    const std::string text = read_file(report);
    const nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
    ASSERT_TRUE(root.is_object()) << text;
    EXPECT_EQ(root["schema"], 3);
    EXPECT_EQ(root["command"], "flash");
    EXPECT_EQ(root["firmware"]["path"], firmware_file);
    EXPECT_EQ(root["firmware"]["size"], firmware.size());
    EXPECT_EQ(root["firmware"]["sha256"], sha256_hex(firmware));
    EXPECT_EQ(root["image"]["size"], image().size());

    const nlohmann::json& devices = root["devices"];
    ASSERT_EQ(devices.size(), 4u);
    // A marker read that failed read no marker: null, not what the memory would hold.
    EXPECT_TRUE(devices[2]["marker"].is_null()) << text;
    EXPECT_TRUE(devices[3]["marker"].is_null()) << text;
    const nlohmann::json& ok = devices[0];
    EXPECT_EQ(ok["port"], good.device());
    EXPECT_EQ(ok["result"], "OK");
    EXPECT_TRUE(ok["cause"].is_null());
    EXPECT_EQ(ok["marker"], "0x73914000");
    for (const char* stage : {"init", "firmware", "project"})
        EXPECT_GT(ok["seconds"][stage].get<double>(), 0.0) << stage;
    EXPECT_LE(ok["started"].get<std::string>(), ok["ended"].get<std::string>());

    const nlohmann::json& failed = devices[1];
    EXPECT_EQ(failed["result"], "FAILED");
    EXPECT_EQ(failed["error"], "FIRMWARE : Error");
    EXPECT_EQ(failed["cause"], "block-refused");
    EXPECT_GT(failed["seconds"]["firmware"].get<double>(), 0.0);
    EXPECT_TRUE(failed["seconds"]["project"].is_null()); // never reached
}

// A report is a new file with the permissions the umask leaves, whatever its name's length; an
// earlier one is replaced only with --force; "-" is standard output.
TEST_F(BrevoltUpdate, TheReportIsANewFileOrReplacesOneOnlyWhenAsked)
{
    SimProcess sim;
    const mode_t old_mask = ::umask(077);
    const std::string report = dir / std::string(255, 'r');
    const Outcome first = run(flash({sim.device()}, {"--no-firmware", "--report", report, "--quiet"}));
    ::umask(old_mask);
    EXPECT_EQ(first.status, Exit_All_Ok) << first.err;
    struct stat st {};
    ASSERT_EQ(::stat(report.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    const std::string first_record = read_file(report);

    const Outcome again = run(flash({sim.device()}, {"--no-firmware", "--report", report, "--quiet"}));
    EXPECT_EQ(again.status, Exit_Usage);
    EXPECT_EQ(read_file(report), first_record);

    const Outcome forced = run(flash({sim.device()}, {"--no-firmware", "--report", report, "--force", "--quiet"}));
    EXPECT_EQ(forced.status, Exit_All_Ok) << forced.err;
    EXPECT_NE(read_file(report), first_record);
    EXPECT_TRUE(nlohmann::json::parse(read_file(report), nullptr, false).is_object());

    const Outcome to_output = run(flash({sim.device()}, {"--no-firmware", "--report", "-", "--quiet"}));
    EXPECT_EQ(to_output.status, Exit_All_Ok) << to_output.err;
    const std::string document = to_output.out.substr(to_output.out.find('{'));
    EXPECT_TRUE(nlohmann::json::parse(document, nullptr, false).is_object()) << to_output.out;
    EXPECT_FALSE(fs::exists("-"));
}

// The ports a line can use, with what each is and whether this user may open it; a simulated
// converter named in BREVOLT_EXTRA_PORTS among them.
TEST_F(BrevoltUpdate, ListPortsNamesTheSimulatedConverter)
{
    SimProcess sim;
    setenv("BREVOLT_EXTRA_PORTS", ("bench converter=" + sim.device()).c_str(), 1);
    const Outcome r = run({"list-ports", "--json"});
    unsetenv("BREVOLT_EXTRA_PORTS");
    EXPECT_EQ(r.status, Exit_All_Ok) << r.err;
    bool found = false;
    for (const std::string& line : lines_of(r.out)) {
        const nlohmann::json o = nlohmann::json::parse(line, nullptr, false);
        ASSERT_TRUE(o.is_object()) << line;
        for (const char* key : {"port", "stable_name", "driver", "usb", "latency_timer_ms", "can_open", "why_not"})
            EXPECT_TRUE(o.contains(key)) << key << " in " << line;
        if (o["port"] == sim.device()) {
            found = true;
            EXPECT_EQ(o["name"], "bench converter");
            EXPECT_EQ(o["can_open"], true) << line;
        }
    }
    EXPECT_TRUE(found) << r.out;
    EXPECT_EQ(run({"list-ports", sim.device()}).status, Exit_Usage); // it takes no port
}

// A USB adapter's own texts are shown quoted: a terminal shows them and never obeys them.
TEST(PortListing, AnAdaptersOwnTextsAreQuoted)
{
    SerialPortInfo p{.device = "/dev/ttyUSB0",
                     .usb = true,
                     .vendor_id = "0403",
                     .product_id = "6001",
                     .manufacturer = "FTDI",
                     .product = "FT232R USB UART",
                     .serial_number = "A10K1234"};
    EXPECT_EQ(usb_text(p), "0403:6001  \"FTDI\"  \"FT232R USB UART\"  serial \"A10K1234\"");
    p.product = "UART\x1b]0;owned\x07";
    p.serial_number.clear();
    EXPECT_EQ(usb_text(p), "0403:6001  \"FTDI\"  \"UART\\x1B]0;owned\\x07\"  serial -");
    EXPECT_EQ(usb_text(SerialPortInfo{.device = "/dev/pts/3"}), "");
}

} // namespace
