/*
 * Tests the brevolt-update program through the update_fixture BrevoltUpdate fixture. Each test
 * starts one or more SimProcess simulated devices and runs the program with run(), or with
 * run_brevolt_update directly. It then checks the exit status, the text lines or JSON objects on
 * the output, and the simulated memory at firmware_base and project_base. The simulator's log
 * shows whether any frame or write reached a device. The tests cover flash, verify and
 * read-config, argument and file checks that must fail before any frame is sent, inputs held in
 * memory once checked, and how one or two Ctrl-C presses stop a run.
 */
#include "configurator/image/bank_image_builder.h"
#include "project/par_gen_file.h"
#include "tests/brevolt_update/update_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <memory>
#include <sstream>
#include <thread>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

using namespace update_fixture;

// A port's name reaches the terminal shown, never obeyed: its escape sequence is written out.
TEST_F(BrevoltUpdate, APortNameIsShownNeverObeyed)
{
    // The port name ends in an ANSI escape sequence (ESC [2J); no such device exists there.
    const std::string port = dir / "kx\x1b[2J";
    const Outcome r = run({"verify", port, "--no-firmware", "--project", project});
    // A port that is not there is a device failure with cause port-missing, not a usage error.
    EXPECT_EQ(r.status, Exit_Device_Failed);
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    // The escape byte is printed as the four characters \x1B, with hex digits in upper case, so
    // the rest of the name stays readable.
    EXPECT_NE(r.out.find(dir.path() + "/kx\\x1B[2J: RESULT : FAILED"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(dir.path() + "/kx\\x1B[2J: CAUSE : port-missing: "), std::string::npos) << r.out;
}

TEST_F(BrevoltUpdate, OneDeviceIsFlashedAndVerified)
{
    SimProcess sim;
    const Outcome r = run(flash({sim.device()}));
    EXPECT_EQ(r.status, Exit_All_Ok) << r.out << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> lines;
    // Lines ending in % are progress; how many appear depends on timing, so they are left out of
    // the comparison.
    for (const std::string& line : lines_of(r.out))
        if (!line.ends_with("%")) // progress, as the clock lets it show
            lines.push_back(line);
    const std::string p = sim.device() + ": ";
    // All three stages report Waiting before INIT ends. Each stage writes, then reads back, then
    // says OK. RESULT and the NEXT instruction close the device's output.
    const std::vector<std::string> expected{p + "INIT : Waiting...",
                                            p + "FIRMWARE : Waiting...",
                                            p + "PROJECT : Waiting...",
                                            p + "INIT : OK",
                                            p + "FIRMWARE : Write in Progress...",
                                            p + "FIRMWARE : Read in Progress...",
                                            p + "FIRMWARE : OK",
                                            p + "PROJECT : Write in Progress...",
                                            p + "PROJECT : Read in Progress...",
                                            p + "PROJECT : OK",
                                            p + "RESULT : OK",
                                            p
                                                + "NEXT : Turn the device off, remove the boot jumper and turn the "
                                                  "device on again."};
    EXPECT_EQ(lines, expected);
    const std::string memory = sim.memory();
    // The firmware and the project image both sit in simulated memory at their base addresses.
    EXPECT_EQ(memory.substr(firmware_base, firmware.size()), firmware);
    EXPECT_EQ(memory.substr(project_base, image().size()), image());
}

// Three devices at once, one refusing every write and one silent: each gets its own outcome,
// the healthy one is not held back, and the status says that not all ended well.
TEST_F(BrevoltUpdate, ThreeDevicesAtOnceOneFaultyOneSilent)
{
    SimProcess good;
    // --no-ack every makes the simulator refuse each block written.
    SimProcess refusing({"--no-ack", "every"});
    SimProcess silent({"--silent"});
    // --json gives one JSON object per line, which json_results gathers into one result object per
    // device.
    const Outcome r = run(flash({good.device(), refusing.device(), silent.device()}, {"--json"}));
    EXPECT_EQ(r.status, Exit_Device_Failed) << r.out << r.err;

    const auto results = json_results(r.out);
    ASSERT_EQ(results.size(), 3u) << r.out;
    EXPECT_EQ(std::get<std::string>(results.at(good.device()).at("result")), "OK");
    EXPECT_EQ(results.at(good.device()).at("error"), JsonValue(nullptr));
    EXPECT_EQ(std::get<std::string>(results.at(refusing.device()).at("result")), "FAILED");
    EXPECT_EQ(std::get<std::string>(results.at(refusing.device()).at("error")), "FIRMWARE : Error");
    EXPECT_EQ(std::get<std::string>(results.at(refusing.device()).at("cause")), "block-refused");
    // The detail names the address of the refused block.
    EXPECT_NE(std::get<std::string>(results.at(refusing.device()).at("detail")).find("at 0x004000"), std::string::npos);
    EXPECT_EQ(std::get<std::string>(results.at(silent.device()).at("result")), "FAILED");
    // The silent device gets the same error label as a protected one (see
    // ReadConfigChecksTheMarker); only the cause, no-answer, tells them apart.
    EXPECT_EQ(std::get<std::string>(results.at(silent.device()).at("error")), "INIT : PROTECTION");
    EXPECT_EQ(std::get<std::string>(results.at(silent.device()).at("cause")), "no-answer");

    // The run's last object sums it up, naming each device that failed with its cause.
    const auto summary = parse_json_line(lines_of(r.out).back());
    // The summary is always the output's last line.
    ASSERT_TRUE(summary) << r.out;
    EXPECT_EQ(summary->at("stage"), JsonValue("summary"));
    EXPECT_EQ(summary->at("result"), JsonValue("FAILED"));
    EXPECT_EQ(summary->at("ok"), JsonValue(1LL));
    EXPECT_EQ(summary->at("devices"), JsonValue(3LL));
    const std::string said = std::get<std::string>(summary->at("state"));
    EXPECT_TRUE(said.starts_with("1 of 3 OK; ")) << said;
    EXPECT_NE(said.find(refusing.device() + " block-refused"), std::string::npos) << said;
    EXPECT_NE(said.find(silent.device() + " no-answer"), std::string::npos) << said;
    // Only failed devices are named in the state text; the healthy one must not appear.
    EXPECT_EQ(said.find(good.device()), std::string::npos) << said;

    // Progress reached the script as numbers from 0 to 100.
    long long highest = -1;
    // Lines that are not JSON objects of the good device are skipped. Starting highest at -1 means
    // a device that never reported progress fails the check.
    for (const std::string& line : lines_of(r.out)) {
        const auto o = parse_json_line(line);
        if (o && o->at("device") == JsonValue(good.device()))
            highest = std::max(highest, std::get<long long>(o->at("progress")));
    }
    EXPECT_EQ(highest, 100);

    const std::string memory = good.memory();
    EXPECT_EQ(memory.substr(firmware_base, firmware.size()), firmware);
    EXPECT_EQ(memory.substr(project_base, image().size()), image());
    // The refusing device's firmware section differs from the file, so none of its writes counted
    // as done.
    EXPECT_NE(refusing.memory().substr(firmware_base, firmware.size()), firmware);
}

TEST_F(BrevoltUpdate, QuietGivesOnlyTheResults)
{
    SimProcess a, b;
    // --no-verify skips the read-back, and --quiet keeps only the RESULT lines.
    const Outcome r = run(flash({a.device(), b.device()}, {"--quiet", "--no-verify"}));
    EXPECT_EQ(r.status, Exit_All_Ok);
    auto lines = lines_of(r.out);
    // The two devices may finish in either order, so both lists are sorted before they are
    // compared.
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> expected{a.device() + ": RESULT : OK", b.device() + ": RESULT : OK"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
}

TEST_F(BrevoltUpdate, VerifyComparesWithoutWriting)
{
    // Preloads the simulator's memory with the firmware at 0x4000 and the image at 0x24000, as a
    // flash would have left them.
    const std::vector<std::string> loaded{"--load", "4000:" + firmware_file, "--load",
                                          "24000:" + project + "/bin/bank.bin"};
    struct Case {
        const char* name;
        std::vector<std::string> sim_extra;
        int status;
        std::string result_line;
    };
    // --flip changes memory at one address: 0x4800 lies inside the firmware and 0x24004 inside the
    // image, so each case fails in its own section.
    for (const Case& c : {Case{"matching", {}, Exit_All_Ok, "RESULT : OK"},
                          Case{"firmware_changed",
                               {"--flip", "0x4800"},
                               Exit_Device_Failed,
                               "RESULT : FAILED (FIRMWARE : Error After Read)"},
                          Case{"project_changed",
                               {"--flip", "0x24004"},
                               Exit_Device_Failed,
                               "RESULT : FAILED (PROJECT : Error After Read)"}}) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> options = loaded;
        options.insert(options.end(), c.sim_extra.begin(), c.sim_extra.end());
        SimProcess sim(options);
        const Outcome r = run({"verify", sim.device(), "--firmware", firmware_file, "--project", project});
        EXPECT_EQ(r.status, c.status) << r.out;
        EXPECT_NE(r.out.find(sim.device() + ": " + c.result_line + "\n"), std::string::npos) << r.out;
        // Verify must not write: no write stage on the output and no write entry in the device's
        // log.
        EXPECT_EQ(r.out.find("Write in Progress"), std::string::npos);
        EXPECT_EQ(sim.log().find(": write #"), std::string::npos) << sim.log();
    }
}

// A device updated from a project gives back a project whose image is the original one.
TEST_F(BrevoltUpdate, ReadConfigGivesBackTheProject)
{
    SimProcess sim;
    // Only the project is flashed, so the device holds an image to read back.
    ASSERT_EQ(run(flash({sim.device()}, {"--no-firmware"})).status, Exit_All_Ok);

    // The folder name has a space and a non-ASCII letter, to show read-config can create such a
    // folder.
    const std::string back = dir / "From the device ü";
    const Outcome r = run({"read-config", sim.device(), "--project", back});
    EXPECT_EQ(r.status, Exit_All_Ok) << r.out << r.err;
    // The image carries no mnemonics, so the rows come back with empty ones, and standard error
    // says so.
    EXPECT_NE(r.err.find(sim.device() + ": note: the image holds no mnemonics: the rows have empty ones"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(read_file(back + "/bin/bank.bin"), image());

    // Rebuilding the image from the XML files read-config wrote must give the device's image
    // again.
    BankImageBuilder rebuilt;
    rebuilt.Build_Bank_Image(back + "/RPDOs.xml", back + "/TPDOs.xml", back + "/ParGen.xml");
    const auto bytes = rebuilt.image();
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), image());
    // Only the log after its last "read" is searched, which covers the read-config run, not the
    // earlier flash.
    EXPECT_EQ(sim.log().find(": write #", sim.log().rfind("read")), std::string::npos); // read-config wrote nothing

    // The folder exists now: only --force writes into it again.
    const Outcome again = run({"read-config", sim.device(), "--project", back});
    // A second read into the now existing folder is a usage error unless --force is given.
    EXPECT_EQ(again.status, Exit_Usage);
    EXPECT_NE(again.err.find("already exists (--force writes into it)"), std::string::npos);
    EXPECT_EQ(run({"read-config", sim.device(), "--project", back, "--force"}).status, Exit_All_Ok);
}

// An image without parameters lies in memory followed by zeros: those are no parameter block,
// and the project written gives back the device's 12 bytes. Notes reach standard error also
// when the output is quiet.
TEST_F(BrevoltUpdate, ReadConfigOfAnImageWithoutParameters)
{
    const std::string bare = dir / "bare.bin", padded = dir / "padded.bin";
    // bare is the 12-byte image; padded adds 20 zero bytes after it, as the simulated memory would
    // show.
    write_file(bare, std::string("\x0c\0\0\0\x0c\0\0\0\x0c\0\0\0", 12));
    write_file(padded, read_file(bare) + std::string(20, '\0'));
    SimProcess sim({"--load", "24000:" + padded});
    const std::string back = dir / "Bare";
    // --quiet leaves only the RESULT line on standard output; the note still goes to standard
    // error.
    const Outcome r = run({"read-config", sim.device(), "--project", back, "--quiet"});
    EXPECT_EQ(r.status, Exit_All_Ok) << r.out << r.err;
    EXPECT_EQ(r.out, sim.device() + ": RESULT : OK\n");
    EXPECT_NE(r.err.find(sim.device() + ": note: "), std::string::npos) << r.err;
    // With no parameter block in the image, no ParGen.xml is written.
    EXPECT_FALSE(fs::exists(back + "/ParGen.xml"));
    // The trailing zeros are not kept: bank.bin gets only the 12 bytes.
    EXPECT_EQ(read_file(back + "/bin/bank.bin"), read_file(bare));
    BankImageBuilder rebuilt;
    rebuilt.Build_Bank_Image(back + "/RPDOs.xml", back + "/TPDOs.xml", back + "/ParGen.xml");
    const auto bytes = rebuilt.image();
    // Building from a project without ParGen.xml gives back those same 12 bytes.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), read_file(bare));
}

// A parameter block saved from a hand-made ParGen.xml holds a value no editor accepts: it is the
// device's block all the same, and read-config keeps it whole, naming the value.
TEST_F(BrevoltUpdate, ReadConfigKeepsABlockWithAValueNoEditorAccepts)
{
    // A hand-written ParGen.xml with CANopen_ID 0, outside the 1 to 127 the note below names.
    write_file(project + "/ParGen.xml", "<Par_Gen><CANopen_ID>0</CANopen_ID><Serial_Baud>3</Serial_Baud></Par_Gen>");
    BankImageBuilder built;
    built.Build_Bank_Image(project + "/RPDOs.xml", project + "/TPDOs.xml", project + "/ParGen.xml");
    // The built image is saved to a file so the simulator can load it at 0x24000.
    built.Write_Bank_File(dir / "odd.bin");
    SimProcess sim({"--load", "24000:" + dir / "odd.bin"});
    const std::string back = dir / "Odd";
    const Outcome r = run({"read-config", sim.device(), "--project", back, "--quiet"});
    EXPECT_EQ(r.status, Exit_All_Ok) << r.out << r.err;
    // The note names the value that the editors would refuse, but the block is still written out.
    EXPECT_NE(r.err.find(sim.device()
                         + ": note: the parameter block holds values the editors do not accept, kept as "
                           "they are: ID Device is 0, outside 1 to 127"),
              std::string::npos)
        << r.err;
    // Serial_Baud comes back as saved, so read-config writes the block's values as they are.
    EXPECT_EQ(read_par_gen_file(back + "/ParGen.xml").Serial_Baud, 3);
    EXPECT_EQ(read_file(back + "/bin/bank.bin"), read_file(dir / "odd.bin"));
}

// Two reads into one new folder at once: one project appears, whole, and the other run says it
// wrote nothing; the files never mix.
TEST_F(BrevoltUpdate, TwoReadConfigsIntoOneFolderNeverMix)
{
    const std::string other = dir / "other.bin";
    // A second image of 15 bytes with its own contents, so the winner of the race can be told
    // apart.
    write_file(other, std::string("\x0c\0\0\0\x0f\0\0\0\x0f\0\0\0\x81\x01\x08", 15));
    SimProcess a({"--load", "24000:" + project + "/bin/bank.bin"});
    SimProcess b({"--load", "24000:" + other});
    const std::string back = dir / "Both";
    Outcome ra, rb;
    // One read-config runs on a thread while the other runs here. Both write their results into
    // locals captured by reference, so the join must come before ra is read.
    std::thread first([&] { ra = run({"read-config", a.device(), "--project", back, "--quiet"}); });
    rb = run({"read-config", b.device(), "--project", back, "--quiet"});
    first.join();
    const bool a_won = ra.status == Exit_All_Ok;
    // Exactly one run may succeed; the other must report failure.
    EXPECT_NE(a_won, rb.status == Exit_All_Ok) << ra.out << ra.err << rb.out << rb.err;
    EXPECT_NE(a_won ? rb.status : ra.status, Exit_All_Ok);
    // The folder holds the winner's files only. ParGen.xml exists only when a won, because the
    // fixture's image has a parameter block and other does not.
    EXPECT_EQ(read_file(back + "/bin/bank.bin"), a_won ? image() : read_file(other));
    EXPECT_EQ(fs::exists(back + "/ParGen.xml"), a_won);
    BankImageBuilder rebuilt;
    rebuilt.Build_Bank_Image(back + "/RPDOs.xml", back + "/TPDOs.xml", back + "/ParGen.xml");
    const auto bytes = rebuilt.image();
    // The files on disk must agree with one another, which a mix of the two runs would break.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), read_file(back + "/bin/bank.bin"));
    // No entry whose name starts with .Both may be left in dir by either run.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(e.path().filename().string().starts_with(".Both")) << e.path();
}

// read-config checks the marker as flash and verify do: a device that does not allow writing
// is not read either.
TEST_F(BrevoltUpdate, ReadConfigChecksTheMarker)
{
    // Started with a marker the program treats as protected, as the cause below shows.
    SimProcess sim({"--marker", "FFFFFFFF"});
    const Outcome r = run({"read-config", sim.device(), "--project", dir / "New", "--json"});
    EXPECT_EQ(r.status, Exit_Device_Failed);
    // No stage may report OK once the marker check fails.
    EXPECT_EQ(r.out.find("\"state\":\"OK\""), std::string::npos) << r.out;
    const auto results = json_results(r.out);
    ASSERT_EQ(results.size(), 1u) << r.out;
    EXPECT_EQ(std::get<std::string>(results.begin()->second.at("error")), "INIT : PROTECTION");
    EXPECT_EQ(std::get<std::string>(results.begin()->second.at("cause")), "protected");
    // The project folder is not even created.
    EXPECT_FALSE(fs::exists(dir / "New"));
}

TEST_F(BrevoltUpdate, ReadConfigOfADeviceWithoutAnImageFails)
{
    // A fresh simulator with erased memory, so its configuration section holds no image.
    SimProcess sim; // erased memory
    const Outcome r = run({"read-config", sim.device(), "--project", dir / "Nothing"});
    EXPECT_EQ(r.status, Exit_Device_Failed);
    EXPECT_NE(r.out.find("RESULT : FAILED (the configuration section holds no image: "), std::string::npos) << r.out;
    // A failed read creates no folder.
    EXPECT_FALSE(fs::exists(dir / "Nothing"));
}

// One usage-error case. The name becomes the test's name through the lambda at the end of the
// instantiation, and the message must appear somewhere in standard error. PORT also stands for the
// simulator's device.
struct UsageCase {
    const char* name;
    std::vector<std::string> args; // FW, PROJ, PROJ/... and DIR/... stand for the fixture's paths
    std::string message;
};

class WrongArguments : public BrevoltUpdate, public testing::WithParamInterface<UsageCase> {};

// Wrong arguments and unusable files end with status 2 before the device hears a frame.
TEST_P(WrongArguments, EndWithStatus2AndSendNothing)
{
    SimProcess sim;
    write_file(dir / "empty.sim", "");
    // One byte more than the 131072-byte firmware section.
    write_file(dir / "huge.sim", std::string(128 * 1024 + 1, 'x'));
    // NoImage is a project folder without bin/bank.bin, which also serves as a folder a report
    // must not replace.
    fs::create_directories(dir / "NoImage");
    fs::create_directories(dir / "Random/bin");
    // 100 bytes of pattern that do not form a configuration image.
    write_file(dir / "Random/bin/bank.bin", pattern(100, 5));
    // Places a report must not go.
    write_file(dir / "kept.json", "an earlier run's record");
    // kept.json and a link to it: places an output must neither overwrite nor write through.
    fs::create_symlink(dir / "kept.json", dir / "link.json");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    // A second name for the same port, to catch a port given twice under two names.
    fs::create_symlink(sim.device(), dir / "port-link");
    const std::string image_before = read_file(project + "/bin/bank.bin");
    std::vector<std::string> args;
    // Placeholders are swapped for real paths. PROJ/ keeps its slash (substr(4) of
    // "PROJ/bin/bank.bin" is "/bin/bank.bin"), while DIR/ drops it and is joined with the /
    // operator.
    for (const std::string& a : GetParam().args)
        args.push_back(a == "PORT"                  ? sim.device()
                           : a == "FW"              ? firmware_file
                           : a == "PROJ"            ? project
                           : a.starts_with("PROJ/") ? project + a.substr(4)
                           : a.starts_with("DIR/")  ? dir / a.substr(4)
                                                    : a);
    // Listed before the run, so any file created, even a temporary one removed or put back later,
    // changes the listing.
    const std::vector<std::string> entries = names_in(dir.path());
    const Outcome r = run(args);
    EXPECT_EQ(names_in(dir.path()), entries); // no file made, not even one put back
    EXPECT_EQ(r.status, Exit_Usage) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find(GetParam().message), std::string::npos) << r.err;
    // An empty log means the device never received a frame.
    EXPECT_EQ(sim.log(), "");
    EXPECT_EQ(read_file(dir / "kept.json"), "an earlier run's record");
    EXPECT_EQ(read_file(firmware_file), firmware);
    EXPECT_EQ(read_file(project + "/bin/bank.bin"), image_before);
    // Guards against a case where an option was taken as an output path and created.
    for (const std::string& a : args) // an option is never a file's name
        EXPECT_FALSE(a.starts_with("-") && fs::exists(a)) << a;
}

// The rules these cases pin down: a value starting with '-' is taken only when written with =.
// After -- the arguments are ports. A near miss in an option's name gets a suggestion. Outputs are
// refused when they already exist without --force, or when they are links, devices, FIFOs, folders
// or one of the inputs. The answer timeout must lie between 0.1 and 3600 seconds and the size
// between 1 and 131072 bytes. read-config and read-firmware each take one port.
INSTANTIATE_TEST_SUITE_P(
    Arguments, WrongArguments,
    testing::Values(
        UsageCase{"NoCommand", {}, "a command is needed"},
        UsageCase{"UnknownCommand", {"write", "PORT"}, "unknown command 'write'"},
        // Windows's way of asking for help is no option on Linux.
        UsageCase{"WindowsHelpQuestion", {"/?"}, "unknown command '/?'"},
        UsageCase{"NoPort", {"flash", "--firmware", "FW", "--project", "PROJ"}, "no port given"},
        UsageCase{"PortTwice", {"flash", "PORT", "PORT", "--firmware", "FW", "--project", "PROJ"}, "named twice"},
        UsageCase{"PortTwiceUnderTwoNames",
                  {"verify", "PORT", "DIR/port-link", "--firmware", "FW", "--project", "PROJ"},
                  "/port-link name the same port: a port is named twice"},
        UsageCase{"UnknownOption",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--fast"},
                  "unknown option --fast\n"},
        // The ports are many: an option wrong among them is named, not the ports.
        UsageCase{"UnknownOptionAfterTwoPorts", {"doctor", "PORT", "DIR/other", "--fast"}, "unknown option --fast\n"},
        UsageCase{
            "AFlagGivenAgainIsNotBlamed", {"verify", "PORT", "--quiet", "-q", "--fast"}, "unknown option --fast\n"},
        UsageCase{"OptionOfAnotherCommand",
                  {"verify", "PORT", "--firmware", "FW", "--project", "PROJ", "--no-verify"},
                  "unknown option --no-verify\n"},
        // Options other programs have: named as unknown, never taken for a second port.
        UsageCase{"BaudIsNoOption",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--baud", "115200"},
                  "unknown option --baud\n"},
        UsageCase{"ShortBaudIsNoOption",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "-b", "115200"},
                  "unknown option -b\n"},
        UsageCase{"PortIsNoOption",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--port", "/dev/ttyUSB0"},
                  "unknown option --port\n"},
        UsageCase{"ALetterLeftOutIsNamedWithTheOption",
                  {"flash", "PORT", "--firmware", "FW", "--projet", "PROJ"},
                  "unknown option --projet (did you mean --project?)"},
        UsageCase{"TwoLettersSwappedAreNamedWithTheOption",
                  {"read-config", "PORT", "--project", "DIR/New", "--froce"},
                  "unknown option --froce (did you mean --force?)"},
        UsageCase{"AnOptionOfAnotherCommandIsNoSlip",
                  {"read-config", "PORT", "--project", "DIR/New", "--report", "DIR/r.json"},
                  "unknown option --report\n"},
        // An option is never the value of the one before it.
        UsageCase{"ReportDoesNotTakeTheNextOption",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--report", "--force"},
                  "--report needs a value: --force starts with '-' and is not taken for one; write "
                  "--report=--force if it is the value"},
        UsageCase{"FirmwareDoesNotTakeTheNextOption",
                  {"flash", "PORT", "--firmware", "--project", "PROJ"},
                  "--firmware needs a value: --project starts with '-' and is not taken for one"},
        UsageCase{"ANegativeNumberIsWrittenWithEquals",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--answer-timeout", "-1"},
                  "write --answer-timeout=-1 if it is the value"},
        UsageCase{"AValueWithEqualsMayStartWithADash",
                  {"flash", "PORT", "--firmware=-fw.sim", "--project", "PROJ"},
                  "the firmware file -fw.sim does not exist"},
        UsageCase{"AValueMissingAtTheEnd",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--report"},
                  "--report needs a value\n"},
        UsageCase{"AFlagTakesNoValue",
                  {"verify", "PORT", "--firmware", "FW", "--project", "PROJ", "--quiet=no"},
                  "--quiet takes no value, but was given 'no'"},
        UsageCase{"AnOptionWithEqualsGivenTwice",
                  {"flash", "PORT", "--firmware", "FW", "--project=DIR/a", "--project", "PROJ"},
                  "--project is given more than once"},
        // Read as ports, so the run goes on to its inputs.
        UsageCase{"PortsNamedLikeOptionsAfterTheEndOfOptions",
                  {"flash", "PORT", "--firmware", "FW", "--project", "DIR/NoImage", "--", "-q"},
                  "/NoImage/bin/bank.bin does not exist"},
        UsageCase{"AnOptionWithoutAName", {"flash", "PORT", "--=y"}, "unknown option --=y\n"},
        UsageCase{"APortForACommandWithoutPorts", {"list-ports", "PORT"}, "list-ports takes no PORT, but '"},
        UsageCase{
            "APortAfterTheEndOfOptions", {"list-ports", "--", "-x"}, "list-ports takes no PORT, but '-x' was given"},
        UsageCase{"ProjectTwice",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--project", "DIR/NoImage"},
                  "--project"},
        UsageCase{"ImageOfRandomBytes",
                  {"flash", "PORT", "--no-firmware", "--project", "DIR/Random"},
                  "/Random/bin/bank.bin is no configuration image: "},
        UsageCase{"ReportIntoAFolderThatIsNotThere",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--report", "DIR/none/report.json"},
                  "/none/report.json cannot be written there: No such file or directory"},
        UsageCase{"ReportThatExists",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--report", "DIR/kept.json"},
                  "/kept.json exists already (--force replaces it)"},
        UsageCase{"ReportThroughALink",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--report", "DIR/link.json", "--force"},
                  "/link.json is a symbolic link"},
        UsageCase{"ReportOntoADevice",
                  {"verify", "PORT", "--firmware", "FW", "--project", "PROJ", "--report", "/dev/null", "--force"},
                  "the report /dev/null is a device, not a regular file"},
        UsageCase{"ReportOntoAFifo",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--report", "DIR/fifo"},
                  "/fifo is a FIFO, not a regular file"},
        UsageCase{"ReportOntoAFolder",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--report", "DIR/NoImage"},
                  "/NoImage is a folder, not a regular file"},
        UsageCase{"ReportOntoTheFirmware",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--report", "FW", "--force"},
                  "fw.sim is the firmware file "},
        UsageCase{
            "ReportOntoTheImage",
            {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--report", "PROJ/bin/bank.bin", "--force"},
            "/bin/bank.bin is the project image "},
        UsageCase{
            "ReportWithAnOverlongName",
            {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--report", "DIR/" + std::string(256, 'r')},
            "File name too long"},
        UsageCase{"TraceThatExists",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--trace", "DIR/kept.json"},
                  "/kept.json exists already (--force replaces it)"},
        UsageCase{"TraceThroughALink",
                  {"verify", "PORT", "--firmware", "FW", "--project", "PROJ", "--trace", "DIR/link.json", "--force"},
                  "/link.json is a symbolic link"},
        UsageCase{"TraceOntoTheFirmware",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--trace", "FW", "--force"},
                  "fw.sim is the firmware file "},
        UsageCase{"TraceOfTheDoctorOntoADevice",
                  {"doctor", "PORT", "--trace", "/dev/null"},
                  "the trace /dev/null is a device, not a regular file"},
        UsageCase{"TraceOfReadConfigThatExists",
                  {"read-config", "PORT", "--project", "DIR/New", "--trace", "DIR/kept.json"},
                  "/kept.json exists already"},
        UsageCase{"TraceIntoAFolderThatIsNotThere",
                  {"doctor", "PORT", "--trace", "DIR/none/trace.txt"},
                  "/none/trace.txt cannot be written there: No such file or directory"},
        UsageCase{
            "TraceAndReportInOneFile",
            {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--report", "DIR/run", "--trace", "DIR/run"},
            "--trace and --report name the same file"},
        UsageCase{"TraceWithoutAFile", {"doctor", "PORT", "--trace="}, "--trace needs a"},
        UsageCase{"ReadConfigIntoAHiddenFolder",
                  {"read-config", "PORT", "--project", "DIR/.hidden"},
                  "the tool would not open"},
        UsageCase{"ReadConfigIntoANameWithAQuote",
                  {"read-config", "PORT", "--project", "DIR/Line \"3\""},
                  "the tool would not open"},
        UsageCase{"NoFirmware", {"flash", "PORT", "--project", "PROJ"}, "--firmware FILE is needed"},
        UsageCase{"NothingToDo", {"flash", "PORT", "--no-firmware", "--no-project"}, "leave nothing to do"},
        UsageCase{"FirmwareAndNoFirmware",
                  {"flash", "PORT", "--firmware", "FW", "--no-firmware", "--project", "PROJ"},
                  "--firmware and --no-firmware contradict each other"},
        UsageCase{"ProjectAndNoProject",
                  {"verify", "PORT", "--firmware", "FW", "--project", "PROJ", "--no-project"},
                  "--project and --no-project contradict each other"},
        UsageCase{"AnEmptyValueTakesNoOtherArgument",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--report=", "--quiet"},
                  "--report needs a value"},
        UsageCase{"AnswerTimeoutThatIsNoNumber",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--answer-timeout", "nan"},
                  "--answer-timeout takes seconds from 0.1 to 3600, not 'nan'"},
        UsageCase{"AnswerTimeoutOutOfRange",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--answer-timeout=0.05"},
                  "--answer-timeout takes seconds from 0.1 to 3600, not '0.05'"},
        UsageCase{"AnOptionGivenTwiceIsSaidPlainly",
                  {"flash", "PORT", "--firmware", "FW", "--project", "PROJ", "--report", "DIR/a", "--report", "DIR/b"},
                  "--report is given more than once"},
        UsageCase{"FirmwareMissing",
                  {"flash", "PORT", "--firmware", "DIR/none.sim", "--project", "PROJ"},
                  "/none.sim does not exist"},
        UsageCase{"FirmwareEmpty", {"flash", "PORT", "--firmware", "DIR/empty.sim", "--project", "PROJ"}, "is empty"},
        UsageCase{"FirmwareTooLarge",
                  {"flash", "PORT", "--firmware", "DIR/huge.sim", "--project", "PROJ"},
                  "more than the 131072 bytes of its memory section"},
        UsageCase{
            "FirmwareIsADevice", {"flash", "PORT", "--firmware", "/dev/zero", "--project", "PROJ"}, "cannot be read"},
        UsageCase{"ProjectWithoutImage",
                  {"verify", "PORT", "--no-firmware", "--project", "DIR/NoImage"},
                  "/NoImage/bin/bank.bin does not exist (build it with"},
        UsageCase{"ProjectMissing", {"flash", "PORT", "--no-firmware", "--project", "DIR/Gone"}, "does not exist"},
        UsageCase{"ReadConfigIntoAProject", {"read-config", "PORT", "--project", "PROJ"}, "already exists"},
        UsageCase{"ReadConfigIntoAnOverlongName",
                  {"read-config", "PORT", "--project", "DIR/" + std::string(256, 'N')},
                  "cannot be written: File name too long"},
        // read-firmware's file goes only where a report may go, and it is checked before a frame.
        UsageCase{"ReadFirmwareOntoAFileThatExists",
                  {"read-firmware", "PORT", "--output", "DIR/kept.json"},
                  "/kept.json exists already (--force replaces it)"},
        UsageCase{"ReadFirmwareThroughALink",
                  {"read-firmware", "PORT", "--output", "DIR/link.json", "--force"},
                  "/link.json is a symbolic link"},
        UsageCase{"ReadFirmwareOntoADevice",
                  {"read-firmware", "PORT", "--output", "/dev/null", "--force"},
                  "the output /dev/null is a device, not a regular file"},
        UsageCase{"ReadFirmwareOntoAFifo",
                  {"read-firmware", "PORT", "--output", "DIR/fifo", "--force"},
                  "/fifo is a FIFO, not a regular file"},
        UsageCase{"ReadFirmwareOntoAFolder",
                  {"read-firmware", "PORT", "--output", "DIR/NoImage"},
                  "/NoImage is a folder, not a regular file"},
        UsageCase{"ReadFirmwareIntoAFolderThatIsNotThere",
                  {"read-firmware", "PORT", "--output", "DIR/none/fw.sim"},
                  "/none/fw.sim cannot be written there: No such file or directory"},
        UsageCase{"ReadFirmwareToStandardOutput",
                  {"read-firmware", "PORT", "--output", "-"},
                  "--output takes a file: the firmware's bytes do not go to standard output"},
        UsageCase{"ReadFirmwareWithoutOutput", {"read-firmware", "PORT"}, "--output FILE is needed"},
        UsageCase{"ReadFirmwareOutputTakesNoOption",
                  {"read-firmware", "PORT", "--output", "--force"},
                  "--output needs a value: --force starts with '-'"},
        UsageCase{"ReadFirmwareSizeZero",
                  {"read-firmware", "PORT", "--output", "DIR/fw.sim", "--size", "0"},
                  "--size takes a number of bytes from 1 to 131072, the firmware section's, not '0'"},
        UsageCase{"ReadFirmwareSizePastTheSection",
                  {"read-firmware", "PORT", "--output", "DIR/fw.sim", "--size", "0x20001"},
                  "--size takes a number of bytes from 1 to 131072, the firmware section's, not '0x20001'"},
        UsageCase{"ReadFirmwareSizeThatIsNoNumber",
                  {"read-firmware", "PORT", "--output", "DIR/fw.sim", "--size=4k"},
                  "not '4k'"},
        UsageCase{"ReadFirmwareTwoPorts",
                  {"read-firmware", "PORT", "/dev/null", "--output", "DIR/fw.sim"},
                  "read-firmware reads one port"},
        UsageCase{"ReadConfigTwoPorts",
                  {"read-config", "PORT", "/dev/null", "--project", "DIR/New"},
                  "read-config reads one port"}),
    [](const testing::TestParamInfo<UsageCase>& info) { return std::string(info.param.name); });

// The inputs are read and checked once, into memory: no copy of them is made anywhere, so a run
// needs no writable temporary folder, and files changed or removed once the run has begun do
// not change what the devices get and are compared with.
struct InputsCase {
    // Also the name of the instantiated test, through the lambda passed to
    // INSTANTIATE_TEST_SUITE_P.
    const char* name;
    bool no_temporary_folder; // TMPDIR names a folder that is not there
    bool files_changed; // the firmware and the image are overwritten as the devices start
    // Prints only the case name when gtest shows the parameter.
    friend void PrintTo(const InputsCase& c, std::ostream* os) { *os << c.name; }
};

class CheckedInputs : public BrevoltUpdate, public testing::WithParamInterface<InputsCase> {};

TEST_P(CheckedInputs, EveryDeviceGetsTheBytesThatWereChecked)
{
    SimProcess a, b;
    // Copies of the bytes as they were before the run, since the files on disk may change during
    // it.
    const std::string firmware_read = firmware;
    const std::string image_read = image();
    // Saved so the environment can be put back after the run; an unset variable is kept as empty.
    const std::string old_tmpdir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    if (GetParam().no_temporary_folder)
        setenv("TMPDIR", (dir / "no-such-folder").c_str(), 1);
    std::vector<std::string> args = flash({a.device(), b.device()}, {"--quiet"});
    // The run is called directly so the test can hook into it: pause sleeps a tenth of the asked
    // time.
    RunSettings settings;
    settings.pause = [](std::chrono::milliseconds d) { AutoUpdate::sleep(d / 10); };
    bool changed = false;
    // The program calls this while it checks for stop requests. The first call overwrites the
    // inputs once, and the hook returns 0 every time.
    settings.stop_requests = [&] {
        // On the program's first look, while the devices open their ports.
        if (GetParam().files_changed && !changed) {
            // The new firmware is 300 bytes longer and uses another pattern; the image keeps its
            // size but becomes all 0x55. Either one reaching a device would show in its memory.
            write_file(firmware_file, pattern(firmware.size() + 300, 9));
            write_file(project + "/bin/bank.bin", std::string(image_read.size(), '\x55'));
            changed = true;
        }
        return 0;
    };
    std::ostringstream out, err;
    const int status = run_brevolt_update(args, out, err, settings);
    // TMPDIR is restored before any assertion, so a failing check cannot leave it changed for
    // later tests.
    if (old_tmpdir.empty())
        unsetenv("TMPDIR");
    else
        setenv("TMPDIR", old_tmpdir.c_str(), 1);
    EXPECT_EQ(status, Exit_All_Ok) << out.str() << err.str();
    // In the order the devices ended, which either may be.
    std::vector<std::string> results = lines_of(out.str());
    std::ranges::sort(results);
    std::vector<std::string> expected{a.device() + ": RESULT : OK", b.device() + ": RESULT : OK"};
    std::ranges::sort(expected);
    EXPECT_EQ(results, expected) << err.str();
    // Both devices must hold the bytes read before the change, at both base addresses.
    for (SimProcess* sim : {&a, &b}) {
        const std::string memory = sim->memory();
        EXPECT_EQ(memory.substr(firmware_base, firmware_read.size()), firmware_read);
        EXPECT_EQ(memory.substr(project_base, image_read.size()), image_read);
    }
    // The program did not create the missing temporary folder.
    EXPECT_FALSE(fs::exists(dir / "no-such-folder"));
}

INSTANTIATE_TEST_SUITE_P(Inputs, CheckedInputs,
                         testing::Values(InputsCase{"WithoutATemporaryFolder", true, false},
                                         InputsCase{"WhoseFilesChangeMeanwhile", false, true}),
                         [](const testing::TestParamInfo<InputsCase>& info) { return std::string(info.param.name); });

// Ctrl-C: each device ends the stage it is in and starts no other; again: it stops after the
// block on the line. Either way it counts as interrupted, with where it stopped.
TEST_F(BrevoltUpdate, CtrlCStopsAfterTheStageAndAgainAfterTheBlock)
{
    // 64 KiB, long enough for a stop request to land inside the firmware stage.
    firmware = pattern(64 * 1024, 9); // long enough to be caught in the middle
    write_file(firmware_file, firmware);
    {
        SimProcess sim;
        // The second argument gives the moments of the Ctrl-C presses: one here, two in the next
        // block.
        const Outcome r = run(flash({sim.device()}), {10}); // during the firmware stage
        EXPECT_EQ(r.status, Exit_Device_Failed);
        EXPECT_NE(r.err.find("each device finishes the stage it is in"), std::string::npos) << r.err;
        // The last three lines are always RESULT, CAUSE and NEXT, so end()[-3] is the RESULT line.
        EXPECT_EQ(lines_of(r.out).end()[-3],
                  sim.device() + ": RESULT : INTERRUPTED (stopped after FIRMWARE : OK; nothing after it was started)")
            << r.out;
        EXPECT_TRUE(lines_of(r.out).end()[-2].starts_with(sim.device() + ": CAUSE : interrupted: ")) << r.out;
        EXPECT_EQ(lines_of(r.out).back(),
                  sim.device()
                      + ": NEXT : The firmware was written; the project was not. Keep the "
                        "device in boot mode and run the update again.");
        // After one press the firmware stage runs to its end, so the whole file is in memory.
        EXPECT_EQ(sim.memory().substr(firmware_base, firmware.size()), firmware);
    }
    {
        SimProcess sim;
        const Outcome r = run(flash({sim.device()}), {10, 11});
        EXPECT_EQ(r.status, Exit_Device_Failed);
        EXPECT_EQ(lines_of(r.out).end()[-3],
                  sim.device()
                      + ": RESULT : INTERRUPTED (stopped during FIRMWARE : Write in Progress...: the firmware section "
                        "is only partly written)")
            << r.out;
        // Where the write stopped, as the device holds it: the file below the address, not at it.
        const std::string next = lines_of(r.out).back();
        const std::string said = "The firmware section holds the file up to 0x";
        const auto at = next.find(said);
        ASSERT_NE(at, std::string::npos) << next;
        // Reads the six hex digits after "0x"; "0x004800", for example, gives 0x4800.
        const std::size_t reached = std::stoul(next.substr(at + said.size(), 6), nullptr, 16);
        // The stop must fall strictly inside the firmware section: after its base and before its
        // end.
        ASSERT_GT(reached, firmware_base);
        ASSERT_LT(reached, firmware_base + firmware.size());
        const std::string memory = sim.memory();
        // Everything below the reported address matches the file, while the 128 bytes at it do
        // not. So the address is the first byte that was not written, not the last one that was.
        EXPECT_EQ(memory.substr(firmware_base, reached - firmware_base), firmware.substr(0, reached - firmware_base));
        EXPECT_NE(memory.substr(reached, 128), firmware.substr(reached - firmware_base, 128));
    }
}

} // namespace
