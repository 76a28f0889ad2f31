#include "updater/link/boot_link.h"

#include "tests/updater_link/scripted_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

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

std::uint8_t xor_of(const std::vector<std::uint8_t>& bytes)
{
    std::uint8_t x = 0;
    for (std::uint8_t b : bytes)
        x ^= b;
    return x;
}

// A device's data answer: digit pairs of the bytes and their checksum.
std::string data_answer(const std::vector<std::uint8_t>& bytes) { return hex_of(bytes) + hex_of({xor_of(bytes)}); }

std::vector<std::uint8_t> block(int size = 128, int seed = 0)
{
    std::vector<std::uint8_t> b(static_cast<std::size_t>(size));
    for (int i = 0; i < size; ++i)
        b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i * 13 + seed);
    return b;
}

class BootLinkTest : public ::testing::Test {
protected:
    std::vector<std::uint8_t> decoded() const { return {link.buf_rd.begin(), link.buf_rd.begin() + link.buf_count}; }

    ScriptedLine line;
    BootLink link{line, [this](std::chrono::milliseconds ms) { line.pause(ms); }};
};

// --- senders -------------------------------------------------------------------------------

TEST_F(BootLinkTest, CommandFramePurgesBothQueuesFirst)
{
    line.input = "left over";
    link.send_command(0, 0x03F000, 0x03, 128);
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
    ASSERT_EQ(line.written.size(), 273u);
    EXPECT_EQ(line.written, "00024080020080" + data_answer(data) + "\r");
    EXPECT_EQ(line.events, (std::vector<std::string>{"purge output", "purge input", "write"}));
}

TEST_F(BootLinkTest, SendersSwallowLineErrors)
{
    line.fail_writes = true;
    EXPECT_NO_THROW(link.send_command(0, 0x4000, 0x03, 128));
    EXPECT_NO_THROW(link.send_data(0, 0x4000, 0x02, 128));
}

// --- wait_ok -------------------------------------------------------------------------------

struct AckCase {
    const char* name;
    std::vector<std::pair<int, std::string>> arrivals;
    bool acknowledged;
};

class WaitOkTest : public BootLinkTest, public ::testing::WithParamInterface<AckCase> {};

TEST_P(WaitOkTest, Verdict)
{
    for (const auto& [pauses, bytes] : GetParam().arrivals)
        line.arrive_after(pauses, bytes);
    EXPECT_EQ(link.wait_ok(), GetParam().acknowledged);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WaitOkTest,
    ::testing::Values(AckCase{"ThreeBytesThenOKThenTwoMore", {{0, "XYZO.K.AB"}}, true},
                      AckCase{"ExactlySevenBytes", {{0, "ACKO.K."}}, true},
                      AckCase{"ArrivingInPiecesIsTakenOnceSettled", {{0, "XYZ"}, {1, "O.K"}, {2, ".\r"}}, true},
                      AckCase{"AfterSilenceOf1099Looks", {{1099, "ACKO.K.\r"}}, true},
                      AckCase{"OKAlone", {{0, "O.K."}}, false}, AckCase{"SixBytes", {{0, "ABCO.K"}}, false},
                      AckCase{"LowerCase", {{0, "ABCo.k."}}, false},
                      AckCase{"OKAtWrongPosition", {{0, "ABO.K.C"}}, false},
                      AckCase{"Refusal", {{0, "NAKFAIL\r"}}, false},
                      AckCase{"TooLateAfter1100EmptyLooks", {{1100, "ACKO.K.\r"}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BootLinkTest, WaitOkGivesUpAfter1100EmptyLooksThatIsElevenSeconds)
{
    EXPECT_FALSE(link.wait_ok());
    EXPECT_EQ(line.pauses, 1100);
    EXPECT_EQ(line.paused, std::chrono::milliseconds(11000));
}

TEST_F(BootLinkTest, WaitOkDoesNotCountLooksWhileBytesKeepArriving)
{
    // One byte per look for far longer than the silence limit, then the count settles.
    line.arrive_after(0, "ACKO.K.");
    for (int i = 1; i <= 1500; ++i)
        line.arrive_after(i, "x");
    EXPECT_TRUE(link.wait_ok());
    EXPECT_LE(line.largest_read, BootLink::ack_read_size);
}

TEST_F(BootLinkTest, WaitOkOnAClosedOrFailingLineIsFalse)
{
    line.closed = true;
    EXPECT_FALSE(link.wait_ok());
    EXPECT_EQ(line.pauses, 1100);

    line.closed = false;
    line.fail_counts = true;
    line.input = "ACKO.K.";
    EXPECT_FALSE(link.wait_ok());
}

// --- read_answer ---------------------------------------------------------------------------

TEST_F(BootLinkTest, CompleteAnswerFillsTheBuffer)
{
    const auto data = block();
    line.arrive_after(1, data_answer(data));
    EXPECT_TRUE(link.read_answer());
    EXPECT_EQ(link.buf_count, 128);
    EXPECT_EQ(decoded(), data);
}

TEST_F(BootLinkTest, ChecksumDigitsMayBeLowerCase)
{
    auto data = block(128, 5);
    data[0] ^= xor_of(data) ^ 0xAB; // a checksum with letters
    std::string answer = hex_of(data) + "ab";
    line.arrive_after(0, answer);
    EXPECT_TRUE(link.read_answer());
    EXPECT_EQ(link.buf_count, 128);
}

TEST_F(BootLinkTest, LowerCaseDataDigitIsSkippedAndTheChecksumDecides)
{
    // 128 bytes of AB with the first B in lower case: the digits read are A, A, B, A, B, ...
    std::string digits = "Ab";
    for (int i = 1; i < 128; ++i)
        digits += "AB";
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
    answer[answer.size() - 1] = answer.back() == '0' ? '1' : '0';
    line.input = answer;
    EXPECT_FALSE(link.read_answer());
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
    EXPECT_EQ(line.input, "") << "the rest of the input is thrown away";
}

INSTANTIATE_TEST_SUITE_P(Answers, RejectedAnswerTest,
                         ::testing::Values(RejectCase{"CarriageReturnAfterChecksum", data_answer(block()) + "\r"},
                                           RejectCase{"ChecksumNotHex", hex_of(block()) + "G0"},
                                           RejectCase{"ChecksumBlank", hex_of(block()) + " 0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BootLinkTest, ShortAnswerIsThrownAwayAfterFiftyPolls)
{
    link.buf_rd.fill(0x55);
    link.buf_count = 77;
    line.arrive_after(1, std::string(200, 'A'));
    EXPECT_FALSE(link.read_answer());
    EXPECT_EQ(line.pauses, 50);
    EXPECT_EQ(link.buf_count, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(link.buf_rd.begin(), link.buf_rd.begin() + 128),
              std::vector<std::uint8_t>(128, 0));
    EXPECT_EQ(line.input, "");
}

TEST_F(BootLinkTest, SilenceEndsAfterFiftyPollsThatIsHalfASecond)
{
    EXPECT_FALSE(link.read_answer());
    EXPECT_EQ(line.pauses, 50);
    EXPECT_EQ(line.paused, std::chrono::milliseconds(500));
    EXPECT_EQ(link.buf_count, 0);
}

TEST_F(BootLinkTest, AnswerIsTakenAtTheFirstLookWith258Bytes)
{
    const auto data = block();
    const std::string answer = data_answer(data);
    line.arrive_after(0, answer.substr(0, 257));
    line.arrive_after(1, answer.substr(257) + "TAIL");
    EXPECT_FALSE(link.read_answer()); // the tail took the checksum's place
    EXPECT_EQ(line.pauses, 1) << "no wait for the count to settle";
    EXPECT_EQ(line.input, "");

    line.pauses = 0;
    line.arrive_after(0, answer.substr(0, 257));
    line.arrive_after(1, answer.substr(257));
    EXPECT_TRUE(link.read_answer());
    EXPECT_EQ(line.pauses, 1);
}

TEST_F(BootLinkTest, ReadsNoMoreThan320AndDiscardsTheRest)
{
    // 159 digit pairs and a checksum fill 320 bytes; what follows is thrown away unread.
    const auto data = block(159, 1);
    line.input = data_answer(data) + std::string(80, 'Z');
    link.read_answer();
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
    EXPECT_EQ(link.buf_count, 129);
    EXPECT_EQ(decoded(), kept);
}

TEST_F(BootLinkTest, AnswerStillArrivingAfterFiftyPollsIsRejected)
{
    for (int i = 0; i <= 60; ++i)
        line.arrive_after(i, "AB");
    EXPECT_FALSE(link.read_answer());
    EXPECT_EQ(line.pauses, 50);
}

TEST_F(BootLinkTest, ReadAnswerOnAClosedOrFailingLineIsFalse)
{
    line.closed = true;
    EXPECT_FALSE(link.read_answer());
    EXPECT_EQ(line.pauses, 50);

    line.closed = false;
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
    link.send_command(0, 0x4000, 0x03, 128);
    line.input = c.input;
    line.fail_counts = c.line_fails;
    const bool taken = c.acknowledgement ? link.wait_ok() : link.read_answer();
    EXPECT_EQ(taken, c.expected == BootLink::Failure::none);
    EXPECT_EQ(link.last_failure(), c.expected);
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
    link.set_ack_idle_looks(30);
    EXPECT_FALSE(link.wait_ok());
    EXPECT_EQ(line.pauses, 30);
    EXPECT_EQ(link.last_failure(), BootLink::Failure::silence);
}
