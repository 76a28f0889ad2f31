#include "updater/link/link_trace.h"

#include "tests/updater_link/scripted_line.h"
#include "updater/link/boot_link.h"
#include "updater/link/tracing_link_port.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// One frame on a scripted line and what came back, as the trace tells it.
struct TraceCase {
    const char* name;
    std::string port;
    std::string waiting; // on the line before the frame
    std::vector<std::pair<int, std::string>> arrivals; // the line's clock in ms, the bytes
    bool data_answer; // read a data answer, not an acknowledgement
    std::string trace;
};

class TracedFrames : public testing::TestWithParam<TraceCase> {};

std::string block_answer()
{
    std::string answer;
    std::uint8_t sum = 0;
    char pair[3];
    for (int i = 0; i < 128; ++i) {
        const auto b = static_cast<std::uint8_t>(i * 7 + 1);
        std::snprintf(pair, sizeof pair, "%02X", b);
        answer += pair;
        sum ^= b;
    }
    std::snprintf(pair, sizeof pair, "%02X", sum);
    return answer + pair;
}

TEST_P(TracedFrames, AreToldOneLineEachWithTheLinesTime)
{
    const TraceCase& c = GetParam();
    ScriptedLine line;
    line.input = c.waiting;
    for (const auto& [at, bytes] : c.arrivals)
        line.arrive_at(ScriptedLine::ms(at), bytes);
    std::string out;
    LinkTrace trace([&out](std::string_view piece) { out += piece; }, LinkPort::Clock::time_point{});
    {
        TracingLinkPort traced(line, trace, c.port);
        BootLink link(traced);
        link.send_command(0, 0x3F000, command_read_block, 128);
        if (c.data_answer)
            link.read_answer();
        else
            link.wait_ok();
    }
    trace.flush();
    EXPECT_EQ(out, c.trace);
    EXPECT_EQ(trace.failure(), std::nullopt);
}

const std::string marker_read = " sent 15 0003F000030080\\r\n";

INSTANTIATE_TEST_SUITE_P(
    Link, TracedFrames,
    testing::Values(
        TraceCase{"AnAnswerInPiecesIsOneLineTimedAtItsFirstByte",
                  "COM5",
                  "",
                  {{2, "ACK"}, {4, "O.K.\r"}},
                  false,
                  "0.000 COM5" + marker_read + "2.000 COM5 received 8 ACKO.K.\\r\n"},
        TraceCase{"ADataAnswerWithWhatFollowsIt",
                  "COM5",
                  "",
                  {{3, block_answer() + "XY"}},
                  true,
                  "0.000 COM5" + marker_read + "3.000 COM5 received 260 " + block_answer() + "XY\n"},
        TraceCase{"SilenceLeavesOnlyTheFrame", "COM5", "", {}, false, "0.000 COM5" + marker_read},
        TraceCase{"BytesLeftOverBeforeAFrameAreCountedAsDropped",
                  "COM5",
                  "late",
                  {{1, "ACKO.K.\r"}},
                  false,
                  "0.000 COM5 dropped 4\n0.000 COM5" + marker_read + "1.000 COM5 received 8 ACKO.K.\\r\n"},
        // A line break or a byte that is no text never breaks or garbles a line of the trace.
        TraceCase{"BytesThatAreNoTextAreWrittenOut",
                  "COM5",
                  "",
                  {{1, std::string("\0\\\xff\nA\x7f", 6)}},
                  false,
                  "0.000 COM5" + marker_read + "1.000 COM5 received 6 \\x00\\\\\\xFF\\x0AA\\x7F\n"},
        TraceCase{"APortNameKeepsItsFieldWhole", "my port\n", "", {}, false, "0.000 my\\x20port\\x0A" + marker_read}),
    [](const testing::TestParamInfo<TraceCase>& info) { return std::string(info.param.name); });

// The workers of several devices record at once: every line arrives whole, none lost, each
// thread's in its own order.
TEST(LinkTrace, LinesFromManyThreadsNeverMix)
{
    constexpr int threads = 8;
    constexpr int lines_each = 4000;
    const auto frame_of = [](int i, const std::string& port) { return "frame " + std::to_string(i) + " of " + port; };
    const auto line_of = [&frame_of](int i, const std::string& port) {
        const std::string frame = frame_of(i, port);
        return LinkTrace::line(port, LinkTrace::Direction::sent, reinterpret_cast<const std::uint8_t*>(frame.data()),
                               frame.size(), std::chrono::microseconds(i));
    };
    std::string out;
    LinkTrace trace([&out](std::string_view piece) { out += piece; }, LinkTrace::Clock::time_point{});
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&trace, &frame_of, t] {
            const std::string port = "COM" + std::to_string(t);
            for (int i = 0; i < lines_each; ++i) {
                const std::string frame = frame_of(i, port);
                trace.record(port, LinkTrace::Direction::sent, reinterpret_cast<const std::uint8_t*>(frame.data()),
                             frame.size(), LinkTrace::Clock::time_point(std::chrono::microseconds(i)));
            }
        });
    for (std::thread& w : workers)
        w.join();
    trace.flush();

    std::map<std::string, int> next; // per port, the number of the frame its next line carries
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const auto port_at = line.find(' ') + 1;
        const std::string port = line.substr(port_at, line.find(' ', port_at) - port_at);
        ASSERT_TRUE(port.starts_with("COM")) << line;
        const int i = next[port]++;
        ASSERT_EQ(line, line_of(i, port));
    }
    EXPECT_EQ(next.size(), std::size_t{threads});
    for (const auto& [port, count] : next)
        EXPECT_EQ(count, lines_each) << port;
}

// A trace that cannot be written (a full disk) never stops a transfer: the failure is kept for
// the run's end, and what comes after it is not recorded.
TEST(LinkTrace, AnOutputThatFailsIsKeptNeverThrown)
{
    int handed = 0;
    LinkTrace trace(
        [&handed](std::string_view) {
            ++handed;
            throw std::runtime_error("No space left on device");
        },
        LinkTrace::Clock::time_point{});
    const std::uint8_t frame[] = {'0', '\r'};
    const std::string big(70 * 1024, 'x');
    EXPECT_NO_THROW(trace.record("COM5", LinkTrace::Direction::sent, reinterpret_cast<const std::uint8_t*>(big.data()),
                                 big.size(), LinkTrace::Clock::time_point{}));
    EXPECT_EQ(trace.failure(), "No space left on device");
    EXPECT_NO_THROW(trace.record("COM5", LinkTrace::Direction::sent, frame, 2, LinkTrace::Clock::time_point{}));
    EXPECT_NO_THROW(trace.flush());
    EXPECT_EQ(handed, 1);
}

} // namespace
