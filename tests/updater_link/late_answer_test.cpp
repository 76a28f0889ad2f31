// An answer the link gave up on at its bound may still come: the next frame lets it pass, on the
// line's own clock, so that it is never taken for that frame's answer.

#include "updater/link/boot_link.h"

#include "tests/updater_link/scripted_line.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using ms = std::chrono::milliseconds;

const std::string answer_digits(258, '0'); // 128 zero bytes and their checksum
const std::string bad_checksum_answer = std::string(256, '0') + "FF";
const std::string acknowledgement = "00 O.K.\r";

struct LateCase {
    const char* name = "";
    bool acknowledgement = false; // the first frame waits for an acknowledgement, else for a data answer
    ms ack_bound{0}; // zero: the link's own
    std::vector<std::pair<ms, std::string>> arrivals = {};
    ms chatter_until{0}; // a byte every 100 ms from 600 ms up to here; zero: none
    ms next_frame_at{0};
};

class LateAnswer : public ::testing::TestWithParam<LateCase> {};

TEST_P(LateAnswer, PassesBeforeTheNextFrame)
{
    const LateCase& c = GetParam();
    ScriptedLine line;
    BootLink link(line);
    if (c.ack_bound.count() > 0)
        link.set_ack_silence(c.ack_bound);
    for (const auto& [when, bytes] : c.arrivals)
        line.arrive_at(when, bytes);
    for (ms when{600}; when <= c.chatter_until; when += ms(100))
        line.arrive_at(when, "x");

    if (c.acknowledgement) {
        link.send_data(0, 0x4000, 0x02, 128);
        link.wait_ok();
    } else {
        link.send_command(0, 0x4000, 0x03, 128);
        link.read_answer();
    }
    link.send_command(0, 0x4080, 0x03, 128);
    ASSERT_EQ(line.write_times.size(), 2u);
    EXPECT_EQ(line.write_times[1], c.next_frame_at);
    EXPECT_FALSE(link.read_answer()) << "an answer to the frame before was taken for this frame's";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LateAnswer,
    ::testing::Values(
        LateCase{.name = "LateDataAnswerIsDropped", .arrivals = {{ms(700), answer_digits}}, .next_frame_at = ms(1200)},
        LateCase{.name = "SilentDeviceCostsOneQuietPeriod", .next_frame_at = ms(1000)},
        LateCase{.name = "ShortAnswerCompletedLateIsDropped",
                 .arrivals = {{ms(400), answer_digits.substr(0, 100)}, {ms(800), answer_digits.substr(100)}},
                 .next_frame_at = ms(1300)},
        LateCase{.name = "ALineThatNeverStopsTalkingHoldsTheFrameTwoSecondsAtMost",
                 .chatter_until = ms(5000),
                 .next_frame_at = ms(2500)},
        LateCase{.name = "AnAnswerWithABadChecksumCameWholeAndOwesNothing",
                 .arrivals = {{ms(10), bad_checksum_answer}},
                 .next_frame_at = ms(10)},
        LateCase{.name = "LateAcknowledgementAfterAShortenedWaitIsDropped",
                 .acknowledgement = true,
                 .ack_bound = ms(300),
                 .arrivals = {{ms(450), acknowledgement}, {ms(460), answer_digits}},
                 .next_frame_at = ms(960)},
        LateCase{.name = "AcknowledgementSilentForElevenSeconds", .acknowledgement = true, .next_frame_at = ms(11500)},
        LateCase{.name = "AnAcknowledgementInTimeOwesNothing",
                 .acknowledgement = true,
                 .arrivals = {{ms(20), acknowledgement}},
                 .next_frame_at = ms(30)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
