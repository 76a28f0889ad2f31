/*
 * Pins down BootLink on a ScriptedLine that records writes, purges, read sizes and elapsed time,
 * and delivers bytes scheduled with arrive_at at chosen moments, so every timing bound is checked
 * to the millisecond. The tests cover how command and data frames are written, how wait_ok judges
 * an acknowledgement and how long it waits, and how read_answer decodes a hex answer into buf_rd
 * and buf_count. The helpers build device answers as upper-case digit pairs followed by the pair
 * for the bytes' XOR. The last group checks which Failure the link reports when an exchange is not
 * taken.
 */
#include "updater/link/boot_link.h"

#include "tests/updater_link/scripted_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Two upper-case digits per byte, high nibble first: {0x0A, 0xF3} gives "0AF3".
std::string hex_of(const std::vector<std::uint8_t>& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (std::uint8_t b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 0xF];
    }
    return out;
}

// XOR of all the bytes, the checksum a device appends; an empty vector gives 0.
std::uint8_t xor_of(const std::vector<std::uint8_t>& bytes)
{
    std::uint8_t x = 0;
    for (std::uint8_t b : bytes)
        x ^= b;
    return x;
}

// A device's data answer: digit pairs of the bytes and their checksum.
std::string data_answer(const std::vector<std::uint8_t>& bytes) { return hex_of(bytes) + hex_of({xor_of(bytes)}); }

// Byte i is the low eight bits of i*13+seed, so block() starts 00 0D 1A and wraps past 255: i = 20
// gives 260, stored as 0x04.
std::vector<std::uint8_t> block(int size = 128, int seed = 0)
{
    std::vector<std::uint8_t> b(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 13 + seed);
    return b;
}

class BootLinkTest : public ::testing::Test {
protected:
    // What read_answer decoded: the first buf_count entries of buf_rd.
    std::vector<std::uint8_t> decoded() const { return {link.buf_rd.begin(), link.buf_rd.begin() + link.buf_count}; }

    // Declared before link, so it is already constructed when link is built with a reference to
    // it.
    ScriptedLine line;
    BootLink link{line};
};

// --- senders -------------------------------------------------------------------------------

TEST_F(BootLinkTest, CommandFramePurgesBothQueuesFirst)
{
    // Stale input must be gone after a send: the events show the output queue purged, then the
    // input queue, before the frame is written.
    line.input = "left over";
    link.send_command(0, 0x03F000, 0x03, 128);
    // Fixed-width hex fields: 00 for the first argument, 03F000 for the address, 03 for the
    // command, 0080 for 128 bytes, then a carriage return.
    EXPECT_EQ(line.written, "0003F000030080\r");
    EXPECT_EQ(line.events, (std::vector<std::string>{"purge output", "purge input", "write"}));
    EXPECT_EQ(line.input, "");
}

TEST_F(BootLinkTest, DataFrameIsBuiltFromTheFirstBytesOfTheReadBuffer)
{
    const auto data = block();
    std::copy(data.begin(), data.end(), link.buf_rd.begin());
    link.buf_rd[128] = 0xEE; // past the block: not sent
    link.send_data(0, 0x024080, 0x02, 128);
    // 14 header digits, 256 digits for 128 bytes, 2 checksum digits and the carriage return make
    // 273.
    ASSERT_EQ(line.written.size(), 273u);
    EXPECT_EQ(line.written, "00024080020080" + data_answer(data) + "\r");
    EXPECT_EQ(line.events, (std::vector<std::string>{"purge output", "purge input", "write"}));
}

TEST_F(BootLinkTest, SendersSwallowLineErrors)
{
    // With every write failing, both senders still return normally; the failure surfaces later
    // through last_failure, as the AckAfterAFailedWrite case shows.
    line.fail_writes = true;
    EXPECT_NO_THROW(link.send_command(0, 0x4000, 0x03, 128));
    EXPECT_NO_THROW(link.send_data(0, 0x4000, 0x02, 128));
}

// --- wait_ok -------------------------------------------------------------------------------

using ms = std::chrono::milliseconds;

struct AckCase {
    const char* name;
    std::vector<std::pair<int, std::string>> arrivals; // at this many ms after the frame
    bool acknowledged;
};

class WaitOkTest : public BootLinkTest, public ::testing::WithParamInterface<AckCase> {};

TEST_P(WaitOkTest, Verdict)
{
    // Every arrival is scheduled before wait_ok starts, and the line hands it over at its moment
    // as the link waits.
    for (const auto& [when, bytes] : GetParam().arrivals)
        line.arrive_at(ms(when), bytes);
    EXPECT_EQ(link.wait_ok(), GetParam().acknowledged);
}

// The accepted cases give the rule: at least seven bytes with upper-case O.K. at offsets three to
// six, whatever comes before or after. A reply completing at 10999 ms is taken, one at 11001 ms is
// not.
INSTANTIATE_TEST_SUITE_P(
    Answers, WaitOkTest,
    ::testing::Values(AckCase{"ThreeBytesThenOKThenTwoMore", {{0, "XYZO.K.AB"}}, true},
                      AckCase{"ExactlySevenBytes", {{0, "ACKO.K."}}, true},
                      AckCase{"ArrivingInPiecesIsTakenOnceSettled", {{0, "XYZ"}, {4, "O.K"}, {9, ".\r"}}, true},
                      AckCase{"AfterNearlyElevenSecondsOfSilence", {{10999, "ACKO.K.\r"}}, true},
                      AckCase{"OKAlone", {{0, "O.K."}}, false}, AckCase{"SixBytes", {{0, "ABCO.K"}}, false},
                      AckCase{"LowerCase", {{0, "ABCo.k."}}, false},
                      AckCase{"OKAtWrongPosition", {{0, "ABO.K.C"}}, false},
                      AckCase{"Refusal", {{0, "NAKFAIL\r"}}, false},
                      AckCase{"TooLateAfterElevenSeconds", {{11001, "ACKO.K.\r"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An acknowledgement whose bytes come in two bursts a few milliseconds apart, as a USB adapter
// hands them over, is taken whole, 10 ms after its last byte and no sooner.
TEST_F(BootLinkTest, AnAcknowledgementInTwoBurstsIsTakenWholeTenMillisecondsAfterItsLastByte)
{
    line.arrive_at(ms(24), "ACK");
    line.arrive_at(ms(31), "O.K.\r");
    EXPECT_TRUE(link.wait_ok());
    // The last byte came at 31 ms; the 10 ms quiet after it gives 41.
    EXPECT_EQ(line.elapsed, ms(41));
    // The whole acknowledgement, carriage return included, is consumed, so none of it is left for
    // the next frame.
    EXPECT_EQ(line.input, "");
}

// The next frame never leaves within 10 ms of an acknowledgement's last byte: the boot loader
// may still be programming its flash.
TEST_F(BootLinkTest, TheNextFrameLeavesNoSoonerThanTenMillisecondsAfterTheAcknowledgement)
{
    // Each frame is acknowledged 24 ms after it leaves; the check below subtracts those 24 ms, so
    // the gap between acknowledgement and next write must still be at least 10 ms.
    for (int block = 0; block < 3; ++block) {
        link.send_data(0, 0x4000 + 128 * static_cast<std::uint32_t>(block), 0x02, 128);
        const ms sent = line.elapsed;
        line.arrive_at(sent + ms(24), "ACKO.K.\r");
        ASSERT_TRUE(link.wait_ok());
    }
    link.send_command(0, 0x3F000, 0x03, 128);
    // Three data frames and the closing command make four writes.
    ASSERT_EQ(line.write_times.size(), 4u);
    for (std::size_t i = 1; i < line.write_times.size(); ++i)
        EXPECT_GE(line.write_times[i] - (line.write_times[i - 1] + ms(24)), ms(10)) << i;
}

TEST_F(BootLinkTest, WaitOkGivesUpAfterElevenSecondsOfSilence)
{
    // With nothing scheduled, the wait lasts exactly 11000 ms.
    EXPECT_FALSE(link.wait_ok());
    EXPECT_EQ(line.elapsed, ms(11000)); // not earlier, and not later
    EXPECT_LE(line.waits, 2) << "the link waits on the line, it does not look at it on a clock";
}

// A device that trickles a byte every 8 ms never lets the count settle: the wait still ends,
// bounded from the frame, as a failed try.
TEST_F(BootLinkTest, ATricklingDeviceNeverHoldsTheWait)
{
    // A full acknowledgement, then a byte every 8 ms for 800 seconds: the count never stays still
    // long enough to settle, so only the bound ends the wait, and each read stays within
    // ack_read_size.
    line.arrive_at(ms(0), "ACKO.K.");
    for (int i = 1; i <= 100000; ++i)
        line.arrive_at(ms(8 * i), "x");
    EXPECT_FALSE(link.wait_ok());
    EXPECT_EQ(line.elapsed, BootLink::ack_settle);
    EXPECT_LE(line.largest_read, BootLink::ack_read_size);
}

TEST_F(BootLinkTest, WaitOkOnAClosedOrFailingLineIsFalse)
{
    // A closed line costs the full 11000 ms, as silence does.
    line.closed = true;
    EXPECT_FALSE(link.wait_ok());
    EXPECT_EQ(line.elapsed, ms(11000));

    line.closed = false;
    // With fail_counts set, even a complete acknowledgement already waiting is not taken.
    line.fail_counts = true;
    line.input = "ACKO.K.";
    EXPECT_FALSE(link.wait_ok());
}

// --- read_answer ---------------------------------------------------------------------------

TEST_F(BootLinkTest, CompleteAnswerFillsTheBuffer)
{
    const auto data = block();
    line.arrive_at(ms(10), data_answer(data));
    EXPECT_TRUE(link.read_answer());
    EXPECT_EQ(link.buf_count, 128);
    EXPECT_EQ(decoded(), data);
}

TEST_F(BootLinkTest, ChecksumDigitsMayBeLowerCase)
{
    auto data = block(128, 5);
    // XORing the old checksum into data[0] cancels it and XORing 0xAB in makes the new XOR of all
    // bytes 0xAB, so the checksum needs letters.
    data[0] ^= xor_of(data) ^ 0xAB; // a checksum with letters
    // Data digits stay upper case; only the checksum pair is lower case.
    std::string answer = hex_of(data) + "ab";
    line.arrive_at(ms(0), answer);
    EXPECT_TRUE(link.read_answer());
    EXPECT_EQ(link.buf_count, 128);
}

TEST_F(BootLinkTest, LowerCaseDataDigitIsSkippedAndTheChecksumDecides)
{
    // 128 bytes of AB with the first B in lower case: the digits read are A, A, B, A, B, ...
    std::string digits = "Ab";
    for (int i = 1; i < 128; ++i)
        digits += "AB";
    // Both runs decode the same 127 bytes; the XOR of 0xAA and 126 bytes of 0xBA is 0xAA because
    // the 0xBA pairs cancel, so only the AA checksum is accepted.
    for (const auto& [checksum, verdict] : {std::pair{"00", false}, std::pair{"AA", true}}) {
        line.input = digits + checksum;
        EXPECT_EQ(link.read_answer(), verdict) << checksum;
        EXPECT_EQ(link.buf_count, 127);
        EXPECT_EQ(link.buf_rd[0], 0xAA);
        EXPECT_EQ(link.buf_rd[1], 0xBA);
        EXPECT_EQ(link.buf_rd[126], 0xBA);
    }
}

TEST_F(BootLinkTest, ChecksumMismatchKeepsWhatWasDecoded)
{
    const auto data = block();
    std::string answer = data_answer(data);
    // Swaps the last checksum digit between 0 and 1 so it can no longer match.
    answer[answer.size() - 1] = answer.back() == '0' ? '1' : '0';
    line.input = answer;
    EXPECT_FALSE(link.read_answer());
    // A bad checksum leaves buf_count and buf_rd as decoded, unlike a short answer.
    EXPECT_EQ(link.buf_count, 128);
    EXPECT_EQ(decoded(), data);
}

struct RejectCase {
    const char* name;
    std::string answer;
};

class RejectedAnswerTest : public BootLinkTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(RejectedAnswerTest, IsFalse)
{
    line.input = GetParam().answer;
    EXPECT_FALSE(link.read_answer());
    // Whatever the reason for rejecting, the line's input is emptied so nothing carries over to
    // the next frame.
    EXPECT_EQ(line.input, "") << "the rest of the input is thrown away";
}

INSTANTIATE_TEST_SUITE_P(Answers, RejectedAnswerTest,
                         ::testing::Values(RejectCase{"CarriageReturnAfterChecksum", data_answer(block()) + "\r"},
                                           RejectCase{"ChecksumNotHex", hex_of(block()) + "G0"},
                                           RejectCase{"ChecksumBlank", hex_of(block()) + " 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BootLinkTest, ShortAnswerIsThrownAwayAfterHalfASecond)
{
    // Preset values, so the test can see the short answer clear them.
    link.buf_rd.fill(0x55);
    link.buf_count = 77;
    // 200 bytes never reach the 258 of a full answer, so the wait runs to its 500 ms bound.
    line.arrive_at(ms(10), std::string(200, 'A'));
    EXPECT_FALSE(link.read_answer());
    EXPECT_EQ(line.elapsed, ms(500));
    EXPECT_EQ(link.buf_count, 0);
    // The first 128 bytes of the buffer are zeroed along with the count.
    EXPECT_EQ(std::vector<std::uint8_t>(link.buf_rd.begin(), link.buf_rd.begin() + 128),
              std::vector<std::uint8_t>(128, 0));
    EXPECT_EQ(line.input, "");
}

TEST_F(BootLinkTest, SilenceEndsAfterHalfASecondNotEarlierNorLater)
{
    EXPECT_FALSE(link.read_answer());
    EXPECT_EQ(line.elapsed, ms(500));
    EXPECT_EQ(link.buf_count, 0);
}

TEST_F(BootLinkTest, AnswerIsTakenTheMomentItHas258Bytes)
{
    const auto data = block();
    const std::string answer = data_answer(data);
    // Together the two bursts go past 258 bytes, and the extra bytes make the answer fail; the
    // second run, with nothing after the 258th byte, is taken at that same 3 ms.
    line.arrive_at(ms(0), answer.substr(0, 257));
    line.arrive_at(ms(3), answer.substr(257) + "TAIL");
    EXPECT_FALSE(link.read_answer()); // the tail took the checksum's place
    EXPECT_EQ(line.elapsed, ms(3)) << "no wait for the count to settle";
    EXPECT_EQ(line.input, "");

    // Taken from the line's clock, so the second answer is scheduled after the time the first
    // exchange used.
    const ms start = line.elapsed;
    line.arrive_at(start, answer.substr(0, 257));
    line.arrive_at(start + ms(3), answer.substr(257));
    EXPECT_TRUE(link.read_answer());
    EXPECT_EQ(line.elapsed, start + ms(3));
}

TEST_F(BootLinkTest, ReadsNoMoreThan320AndDiscardsTheRest)
{
    // 159 digit pairs and a checksum fill 320 bytes; what follows is thrown away unread.
    const auto data = block(159, 1);
    line.input = data_answer(data) + std::string(80, 'Z');
    link.read_answer();
    // No single read asks for more than answer_read_size, and the 80 extra Z bytes are purged
    // rather than left waiting.
    EXPECT_LE(line.largest_read, BootLink::answer_read_size);
    EXPECT_EQ(line.input, "");
}

TEST_F(BootLinkTest, DigitsBeyondTheBufferAreIgnored)
{
    // 150 bytes: the buffer takes 129, the checksum is judged on those.
    const auto data = block(150, 3);
    const std::vector<std::uint8_t> kept(data.begin(), data.begin() + 129);
    line.input = hex_of(data) + hex_of({xor_of(kept)});
    EXPECT_TRUE(link.read_answer());
    // 129 is the buffer's limit for decoded bytes; the other 21 pairs are dropped.
    EXPECT_EQ(link.buf_count, 129);
    EXPECT_EQ(decoded(), kept);
}

// An answer trickling in a byte at a time at the line's pace (about 11.5 bytes a millisecond at
// 115200 bit/s) is taken at its 258th byte.
TEST_F(BootLinkTest, AnAnswerArrivingByteByByteIsTakenAtIts258thByte)
{
    const auto data = block();
    const std::string answer = data_answer(data);
    ASSERT_EQ(answer.size(), 258u);
    // Byte i arrives at 2 + i*2/23 ms in integer arithmetic, about 11.5 bytes a millisecond; the
    // 258th, i = 257, lands at 2 + 514/23 = 24 ms.
    for (std::size_t i = 0; i < answer.size(); ++i)
        line.arrive_at(ms(2 + i * 2 / 23), answer.substr(i, 1));
    // Bytes arriving this late would spoil the answer if the link waited for quiet instead of
    // stopping at 258.
    line.arrive_at(ms(100), "late");
    EXPECT_TRUE(link.read_answer());
    EXPECT_EQ(line.elapsed, ms(2 + 257 * 2 / 23));
    EXPECT_EQ(decoded(), data);
}

TEST_F(BootLinkTest, AnswerStillArrivingAfterHalfASecondIsRejected)
{
    // Two bytes every 10 ms from 0 to 600 ms make only 122 bytes, and they are still coming when
    // the 500 ms bound passes.
    for (int i = 0; i <= 60; ++i)
        line.arrive_at(ms(10 * i), "AB");
    EXPECT_FALSE(link.read_answer());
    EXPECT_EQ(line.elapsed, ms(500));
}

TEST_F(BootLinkTest, ReadAnswerOnAClosedOrFailingLineIsFalse)
{
    // A closed line costs the full 500 ms, as silence does.
    line.closed = true;
    EXPECT_FALSE(link.read_answer());
    EXPECT_EQ(line.elapsed, ms(500));

    line.closed = false;
    // With fail_counts set, even a complete and correct answer already waiting is refused.
    line.fail_counts = true;
    line.input = data_answer(block());
    EXPECT_FALSE(link.read_answer());
}

} // namespace

// --- why an answer was not taken -----------------------------------------------------------

struct FailureCase {
    const char* name;
    bool acknowledgement; // wait_ok, else read_answer
    std::string input;
    bool line_fails;
    bool write_fails;
    BootLink::Failure expected;
};

class LinkFailureTest : public BootLinkTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LinkFailureTest, IsToldApart)
{
    const FailureCase& c = GetParam();
    line.fail_writes = c.write_fails;
    // The command goes out first so that write_fails can spoil the frame before the wait.
    link.send_command(0, 0x4000, 0x03, 128);
    line.input = c.input;
    line.fail_counts = c.line_fails;
    const bool taken = c.acknowledgement ? link.wait_ok() : link.read_answer();
    // An exchange is taken exactly when the expected failure is none.
    EXPECT_EQ(taken, c.expected == BootLink::Failure::none);
    EXPECT_EQ(link.last_failure(), c.expected);
    // last_error is nonzero for port failures and zero for every other kind.
    EXPECT_EQ(link.last_error() != 0, c.expected == BootLink::Failure::port);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, LinkFailureTest,
    ::testing::Values(
        FailureCase{"AckTaken", true, "ACKO.K.", false, false, BootLink::Failure::none},
        FailureCase{"AckSilence", true, "", false, false, BootLink::Failure::silence},
        FailureCase{"AckRefused", true, "NAKFAIL\r", false, false, BootLink::Failure::refused},
        FailureCase{"AckLineFails", true, "ACKO.K.", true, false, BootLink::Failure::port},
        // The frame never left: the silence that follows is the line's fault.
        FailureCase{"AckAfterAFailedWrite", true, "", false, true, BootLink::Failure::port},
        FailureCase{"AnswerTaken", false, data_answer(block()), false, false, BootLink::Failure::none},
        FailureCase{"AnswerSilence", false, "", false, false, BootLink::Failure::silence},
        FailureCase{"AnswerShort", false, std::string(200, 'A'), false, false, BootLink::Failure::garbled},
        FailureCase{"AnswerBadChecksum", false, hex_of(block()) + "G0", false, false, BootLink::Failure::garbled},
        FailureCase{"AnswerLineFails", false, data_answer(block()), true, false, BootLink::Failure::port}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BootLinkTest, AShorterAcknowledgementBoundGivesUpSooner)
{
    // Shortening the acknowledgement bound makes silence end at 300 ms instead of 11000 ms, and it
    // is still reported as silence.
    link.set_ack_silence(ms(300));
    EXPECT_FALSE(link.wait_ok());
    EXPECT_EQ(line.elapsed, ms(300));
    EXPECT_EQ(link.last_failure(), BootLink::Failure::silence);
}
