#include "updater/cli/console_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> lines_of(const std::string& text, char end = '\n')
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line, end);)
        lines.push_back(line);
    return lines;
}

const ConsoleReport::Texts writing{"OK", "Write in Progress...", "Waiting..."};
const ConsoleReport::Texts reading{"OK", "Read in Progress...", "Waiting..."};

// Piped output shows a sign of life at every 10 % of a stage: through the write and its
// read-back, never going back.
TEST(ConsoleReport, PlainOutputGivesAProgressLineAtEveryTenPercentOfAStage)
{
    std::ostringstream out;
    ConsoleReport report(out, ConsoleReport::Style::plain, false, {"/dev/ttyUSB0"}, {0, 2, 2});
    report.status(0, writing);
    for (int p = 0; p <= 100; p += 5)
        report.progress(0, p, 0, 0, 0);
    report.progress(0, 0, 0, 0, 0); // the bar set back before the read-back: no line
    report.status(0, reading);
    for (int p = 0; p <= 100; p += 4)
        report.progress(0, p, 0, 0, 0);
    std::vector<std::string> percents;
    for (const std::string& line : lines_of(out.str()))
        if (line.ends_with("%"))
            percents.push_back(line.substr(std::string("/dev/ttyUSB0: FIRMWARE : ").size()));
    EXPECT_EQ(percents,
              (std::vector<std::string>{"10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "100%"}));
}

// A block tried again: its line replaces the rate beside the still bar on a terminal, and is a
// line of its own in piped output; once it went through, the rate comes back.
TEST(ConsoleReport, ABlockTriedAgainIsShownInEveryStyle)
{
    const std::string retry = "No answer from the device: block at 0x004180, try 3 of 5, since 12:34:56";
    {
        std::ostringstream out;
        ConsoleReport report(out, ConsoleReport::Style::live, false, {"/dev/ttyUSB0"});
        report.width = [] { return 200; };
        report.status(0, writing);
        report.progress(0, 25, 384, 1000, 1000);
        report.retry(0, retry);
        report.redraw();
        const std::vector<std::string> drawn = lines_of(out.str());
        ASSERT_FALSE(drawn.empty());
        EXPECT_TRUE(drawn.back().ends_with("] 25%  " + retry)) << drawn.back();
        report.retry(0, "");
        report.redraw();
        EXPECT_TRUE(lines_of(out.str()).back().ends_with("] 25%  1000 B/s  0:01 left")) << lines_of(out.str()).back();
    }
    {
        std::ostringstream out;
        ConsoleReport report(out, ConsoleReport::Style::plain, false, {"/dev/ttyUSB0"});
        report.status(0, writing);
        report.retry(0, retry);
        report.retry(0, "");
        EXPECT_EQ(lines_of(out.str()).back(), "/dev/ttyUSB0: " + retry);
    }
}

// A long stable port name in a narrow terminal is cut, never wrapped (a wrapped line would be
// drawn again below itself at every redraw), and a notice stays in view under the devices.
TEST(ConsoleReport, LiveLinesFitTheTerminal)
{
    std::ostringstream out;
    const std::string port = "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0-ünïcödé";
    ConsoleReport report(out, ConsoleReport::Style::live, false, {port, "/dev/ttyUSB1"});
    report.width = [] { return 40; };
    report.status(0, writing);
    report.progress(0, 50, 64, 128, 1000);
    report.notice("stopping: each device finishes the stage it is in", std::cerr);
    report.redraw();
    report.redraw();
    const std::string text = out.str();
    // The last drawing: three lines, each within 39 columns once the escapes are taken out.
    const auto drawings = lines_of(text);
    ASSERT_GE(drawings.size(), 3u);
    for (std::size_t i = drawings.size() - 3; i < drawings.size(); ++i) {
        std::string line = drawings[i];
        const auto erase = line.rfind("\x1b[K");
        ASSERT_NE(erase, std::string::npos) << line;
        line = line.substr(erase + 3);
        // Characters, not bytes: a UTF-8 character's bytes after its first start with 10.
        const auto characters = std::count_if(line.begin(), line.end(),
                                              [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
        EXPECT_LE(characters, 39) << line;
    }
    EXPECT_NE(text.find("\x1b[3A"), std::string::npos) << "the cursor goes back over all three lines";
    // The port gives up its start, so the state stays in view.
    EXPECT_NE(drawings[drawings.size() - 3].find("..."), std::string::npos) << drawings[drawings.size() - 3];
    EXPECT_NE(drawings[drawings.size() - 3].find("FIRMWARE : Write"), std::string::npos)
        << drawings[drawings.size() - 3];
    EXPECT_NE(drawings.back().find("stopping: each device"), std::string::npos);
}

// On a terminal a device's cause, what differs and what to do come whole as the device ends,
// above the live lines (which are cut to the terminal's width and would lose them), while the
// other devices still work; the live lines are drawn again under them.
TEST(ConsoleReport, LiveOutputTellsTheCauseAndWhatDiffersAsTheDeviceEnds)
{
    std::ostringstream out;
    ConsoleReport report(out, ConsoleReport::Style::live, false, {"/dev/ttyUSB0", "/dev/ttyUSB1"});
    report.width = [] { return 40; };
    report.status(1, writing);
    report.redraw();
    const std::vector<ConfigDifference> differences{{"ID Device", "32", "12", "32 -> 12"},
                                                    {"transmit row 3", std::nullopt, "COB-ID 0x1A3, Dimension 8",
                                                     "only in the device (COB-ID 0x1A3, Dimension 8)"}};
    report.result(0, "FAILED", "PROJECT : Error After Read", Cause::mismatch, "the configuration section differs",
                  differences, "Keep the device in boot mode and run the update again.");
    report.redraw();
    std::vector<std::string> lines;
    for (std::string line : lines_of(out.str())) {
        const auto erase = line.rfind("\x1b[K");
        lines.push_back(erase == std::string::npos ? line : line.substr(erase + 3));
    }
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 6, lines.end()),
              (std::vector<std::string>{
                  "/dev/ttyUSB0: CAUSE : mismatch: the configuration section differs",
                  "/dev/ttyUSB0: DIFFERS : ID Device: 32 -> 12",
                  "/dev/ttyUSB0: DIFFERS : transmit row 3: only in the device (COB-ID 0x1A3, Dimension 8)",
                  "/dev/ttyUSB0: NEXT : Keep the device in boot mode and run the update again.",
                  "/dev/ttyUSB0  RESULT : FAILED (PROJECT ", "/dev/ttyUSB1  FIRMWARE : Write in Progr"}));
    // Said once: the next drawing has the live lines alone.
    const std::size_t before = out.str().size();
    report.finish();
    EXPECT_EQ(out.str().substr(before).find("CAUSE"), std::string::npos);
}

// A station's port shows what it waits for and its count of the shift; the next device's line
// starts afresh and keeps the count beside its stage.
TEST(ConsoleReport, AStationPortShowsWhatItWaitsForAndItsCount)
{
    std::ostringstream out;
    ConsoleReport report(out, ConsoleReport::Style::live, false, {"/dev/ttyUSB0"});
    report.width = [] { return 120; };
    report.result(0, "FAILED", "FIRMWARE : Error", Cause::block_refused, "refused");
    report.station(0, "FAILED: take the converter away", 2, 1);
    report.redraw();
    EXPECT_EQ(lines_of(out.str()).back(), "\r\x1b[K/dev/ttyUSB0  FAILED: take the converter away  [2 done, 1 failed]");
    report.station(0, "", 2, 1);
    report.status(0, writing);
    report.redraw();
    EXPECT_EQ(lines_of(out.str()).back(),
              "\x1b[1A\r\x1b[K/dev/ttyUSB0  FIRMWARE : Write in Progress...  [------------------------] 0%  [2 "
              "done, 1 failed]");

    std::ostringstream plain;
    ConsoleReport lines(plain, ConsoleReport::Style::plain, false, {"/dev/ttyUSB0"});
    lines.station(0, "waiting for a converter in boot mode", 0, 0);
    lines.station(0, "", 0, 0); // a device begins: its own lines follow
    EXPECT_EQ(plain.str(), "/dev/ttyUSB0: STATION : waiting for a converter in boot mode (0 done, 0 failed)\n");
}

TEST(ConsoleReport, FitToWidthCountsCharactersNotBytes)
{
    EXPECT_EQ(fit_to_width("äöü-abc", 4), "äöü-");
    EXPECT_EQ(fit_to_width("short", 10), "short");
}

} // namespace
