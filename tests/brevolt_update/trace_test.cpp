#include "tests/brevolt_update/update_fixture.h"

#include <gtest/gtest.h>

#include <charconv>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

using namespace update_fixture;

// A line of a --trace file, its bytes written back.
struct TraceLine {
    long long us = 0;
    std::string port;
    std::string direction;
    std::string bytes;
};

// Undoes the trace's writing of bytes; nothing when the text is not written as the trace writes.
std::optional<std::string> bytes_of(const std::string& text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            if (static_cast<unsigned char>(text[i]) < 0x20 || static_cast<unsigned char>(text[i]) >= 0x7F)
                return std::nullopt;
            bytes += text[i];
        } else if (text.compare(i, 2, "\\\\") == 0 || text.compare(i, 2, "\\r") == 0) {
            bytes += text[i + 1] == 'r' ? '\r' : '\\';
            ++i;
        } else if (text.compare(i, 2, "\\x") == 0 && i + 3 < text.size() + 0) {
            unsigned value = 0;
            const auto [end, ec] = std::from_chars(text.data() + i + 2, text.data() + i + 4, value, 16);
            if (ec != std::errc() || end != text.data() + i + 4)
                return std::nullopt;
            bytes += static_cast<char>(value);
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    return bytes;
}

// Every line of the trace, each of which must be whole: its fields, and as many bytes as it
// says it holds.
std::vector<TraceLine> trace_lines(const std::string& text)
{
    static const std::regex form(R"(^([0-9]+)\.([0-9]{3}) (\S+) (sent|received|dropped) ([0-9]+)(?: (.*))?$)");
    std::vector<TraceLine> lines;
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    for (const std::string& line : lines_of(text)) {
        std::smatch m;
        if (!std::regex_match(line, m, form)) {
            ADD_FAILURE() << "not a line of the trace: " << line;
            continue;
        }
        TraceLine l{std::stoll(m[1]) * 1000 + std::stoll(m[2]), *bytes_of(m[3]), m[4], ""};
        const auto count = std::stoull(m[5]);
        if (l.direction != "dropped") {
            const auto bytes = bytes_of(m[6]);
            if (!bytes || bytes->size() != count) {
                ADD_FAILURE() << "the bytes do not match their count: " << line;
                continue;
            }
            l.bytes = *bytes;
        }
        lines.push_back(l);
    }
    return lines;
}

// The frames' headers as the simulator logs them ("kind 00 address 03F000 command 03 length 0080").
std::string header_of(const std::string& frame)
{
    if (frame.size() < 14)
        return "short frame " + frame;
    return "kind " + frame.substr(0, 2) + " address " + frame.substr(2, 6) + " command " + frame.substr(8, 2)
        + " length " + frame.substr(10, 4);
}

std::vector<std::string> headers_in_sim_log(const std::string& log)
{
    std::vector<std::string> headers;
    for (const std::string& line : lines_of(log)) {
        const auto at = line.find(" kind ");
        if (line.starts_with("kx73914-sim: frame ") && at != std::string::npos)
            headers.push_back(line.substr(at + 1, line.find(':', at) - at - 1));
    }
    return headers;
}

// What one port's lines show: every frame sent to it, in order, each answered in the order and
// time it came, and the memory its write frames put into the device.
struct PortTrace {
    std::vector<std::string> frames;
    std::vector<std::string> answers;
    std::map<std::uint32_t, std::string> written; // address, bytes
};

PortTrace port_trace(const std::vector<TraceLine>& lines, const std::string& port)
{
    PortTrace t;
    long long last = -1;
    for (const TraceLine& l : lines) {
        if (l.port != port)
            continue;
        EXPECT_GE(l.us, last) << port << ": a line earlier than the one before it";
        last = l.us;
        if (l.direction == "sent") {
            EXPECT_TRUE(l.bytes.ends_with('\r')) << l.bytes;
            t.frames.push_back(l.bytes);
            if (l.bytes.size() > 17 && l.bytes.substr(8, 2) == "02") {
                std::string data;
                for (std::size_t i = 14; i + 3 < l.bytes.size(); i += 2)
                    data += static_cast<char>(std::stoi(l.bytes.substr(i, 2), nullptr, 16));
                t.written[static_cast<std::uint32_t>(std::stoul(l.bytes.substr(2, 6), nullptr, 16))] = data;
            }
        } else if (l.direction == "received") {
            t.answers.push_back(l.bytes);
        }
    }
    return t;
}

class Trace : public BrevoltUpdate {};

// Two devices flashed at once into one trace: each line is whole and names its port, the times
// go forward, and the frames are the ones each simulator got, carrying the bytes it now holds.
TEST_F(Trace, OfTwoDevicesFlashedAtOnceHoldsWhatEachDeviceGot)
{
    SimProcess first, second;
    const std::string file = dir / "support case.trace";
    const Outcome r = run(flash({first.device(), second.device()}, {"--trace", file}));
    ASSERT_EQ(r.status, Exit_All_Ok) << r.out << r.err;
    const std::vector<TraceLine> lines = trace_lines(read_file(file));
    for (const TraceLine& l : lines)
        EXPECT_TRUE(l.port == first.device() || l.port == second.device()) << l.port;

    const std::size_t firmware_blocks = (firmware.size() + 127) / 128;
    const std::size_t image_blocks = (image().size() + 127) / 128;
    for (SimProcess* sim : {&first, &second}) {
        SCOPED_TRACE(sim->device());
        const PortTrace t = port_trace(lines, sim->device());
        const std::string log = sim->log();
        std::vector<std::string> headers;
        for (const std::string& frame : t.frames)
            headers.push_back(header_of(frame));
        EXPECT_EQ(headers, headers_in_sim_log(log));
        // The marker read, then each section written and read back.
        ASSERT_EQ(t.frames.size(), 1 + 2 * (firmware_blocks + image_blocks));
        EXPECT_EQ(t.frames.front(), "0003F000030080\r");
        EXPECT_EQ(t.answers.size(), t.frames.size());
        EXPECT_EQ(std::ranges::count(t.answers, "ACKO.K.\r"), static_cast<long>(firmware_blocks + image_blocks));

        const std::string memory = sim->memory();
        EXPECT_EQ(t.written.size(), firmware_blocks + image_blocks);
        for (const auto& [address, bytes] : t.written)
            EXPECT_EQ(memory.substr(address, bytes.size()), bytes) << std::hex << address;
        // What the protocol must send: each file in whole blocks, the last one padded with zeros.
        for (const auto& [base, content] : {std::pair{firmware_base, firmware}, std::pair{project_base, image()}}) {
            std::string sent;
            for (std::size_t at = base; t.written.count(static_cast<std::uint32_t>(at)); at += 128)
                sent += t.written.at(static_cast<std::uint32_t>(at));
            EXPECT_EQ(sent, content + std::string((128 - content.size() % 128) % 128, '\0')) << std::hex << base;
        }
    }
}

// The commands that only read record their frames too: read-config's reads of the configuration,
// read-firmware's of the firmware and the doctor's marker reads.
struct ReadingCase {
    const char* name;
    std::vector<std::string> args; // PORT and NEW stand for the simulator's port and a new folder
};

class TraceOfAReading : public BrevoltUpdate, public testing::WithParamInterface<ReadingCase> {};

TEST_P(TraceOfAReading, HoldsTheFramesTheDeviceGot)
{
    SimProcess sim;
    ASSERT_EQ(run(flash({sim.device()}, {"--no-firmware"})).status, Exit_All_Ok);
    const std::size_t before = headers_in_sim_log(sim.log()).size();
    const std::string file = dir / "trace.txt";
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args)
        args.push_back(a == "PORT" ? sim.device() : a == "NEW" ? dir / "Read back" : a);
    args.insert(args.end(), {"--trace", file});
    const Outcome r = run(args);
    ASSERT_EQ(r.status, Exit_All_Ok) << r.out << r.err;

    const PortTrace t = port_trace(trace_lines(read_file(file)), sim.device());
    std::vector<std::string> headers;
    for (const std::string& frame : t.frames)
        headers.push_back(header_of(frame));
    const std::vector<std::string> in_log = headers_in_sim_log(sim.log());
    EXPECT_EQ(headers, std::vector<std::string>(in_log.begin() + static_cast<long>(before), in_log.end()));
    ASSERT_FALSE(t.frames.empty());
    EXPECT_EQ(t.frames.front(), "0003F000030080\r");
    EXPECT_EQ(t.answers.size(), t.frames.size());
    EXPECT_TRUE(t.written.empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, TraceOfAReading,
                         testing::Values(ReadingCase{"ReadConfig", {"read-config", "PORT", "--project", "NEW"}},
                                         ReadingCase{"ReadFirmware",
                                                     {"read-firmware", "PORT", "--output", "NEW", "--size", "512"}},
                                         ReadingCase{"Doctor", {"doctor", "PORT"}}),
                         [](const testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.name); });

} // namespace
