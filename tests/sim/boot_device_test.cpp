/*
 * Tests BootDevice by feeding it text frames and checking its answers, its log and its memory. As
 * the log shows, a frame is hex text: a two-digit memory kind, a six-digit address, a two-digit
 * command, a four-digit length and, for a write (command 02), the data as digit pairs followed by
 * a one-byte XOR checksum. Reads use command 03 and carry no data. A stored write is answered
 * ACKO.K.\r, a refused frame gets NAKFAIL\r and changes no memory, and a read answers with the
 * data's digit pairs and checksum. The fault tests build devices from parse_sim_options that
 * refuse, spoil, flip or drop chosen frames.
 */
#include "tools/kx73914-sim/boot_device.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Uppercase digit pairs, the only case the device accepts (see LowerCaseData).
std::string hex(const std::string& bytes)
{
    std::string out;
    char two[3];
    for (unsigned char b : bytes) {
        std::snprintf(two, sizeof two, "%02X", b);
        out += two;
    }
    return out;
}

// XOR of every byte, written as two digits; for empty input it gives "00".
std::string checksum_of(const std::string& bytes)
{
    unsigned char x = 0;
    for (unsigned char b : bytes)
        x ^= b;
    return hex(std::string(1, static_cast<char>(x)));
}

// Byte i is i*31+seed, truncated to 8 bits: seed 1 gives 01 20 3F and onward. Different seeds
// differ in every byte, so a test can tell which write landed.
std::string block(unsigned seed)
{
    std::string b(128, '\0');
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<char>(i * 31 + seed);
    return b;
}

// A write frame as the updater builds it, without its carriage return.
std::string write_frame(const char* address, const std::string& data)
{
    char length[5];
    // For 128 bytes the length field is "0080".
    std::snprintf(length, sizeof length, "%04zX", data.size());
    return std::string("00") + address + "02" + length + hex(data) + checksum_of(data);
}

std::string memory_at(BootDevice& d, std::size_t address, std::size_t n)
{
    return std::string(d.memory().begin() + static_cast<long>(address),
                       d.memory().begin() + static_cast<long>(address + n));
}

TEST(BootDevice, StartsBlankWithTheDefaultMarker)
{
    BootDevice d;
    // The memory is 0x40000 bytes and blank bytes are 0xFF. The marker holds the four bytes at
    // 0x3F000, and the bytes after it stay blank.
    EXPECT_EQ(d.memory().size(), 0x40000u);
    EXPECT_EQ(memory_at(d, 0x3F000, 4), std::string("\x73\x91\x40\x00", 4));
    EXPECT_EQ(memory_at(d, 0, 16), std::string(16, '\xFF'));
    EXPECT_EQ(memory_at(d, 0x3F004, 4), std::string(4, '\xFF'));
}

TEST(BootDevice, StoresAWriteAndAcknowledgesIt)
{
    BootDevice d;
    const std::string data = block(1);
    const auto reply = d.handle_frame(write_frame("024080", data));
    EXPECT_EQ(reply.answer, "ACKO.K.\r");
    // Also checks the four characters after the three-letter ACK on their own; the refused case
    // asserts that the same slice differs.
    EXPECT_EQ(reply.answer.substr(3, 4), "O.K.");
    EXPECT_EQ(memory_at(d, 0x24080, 128), data);
    EXPECT_NE(reply.log.find("write #1 kind 00 address 024080 command 02 length 0080: stored"), std::string::npos)
        << reply.log;
}

TEST(BootDevice, AnswersAReadWithDigitPairsAndChecksumAndNothingAfter)
{
    BootDevice d;
    const std::string data = block(9);
    d.load(0x4000, data);
    // Kind 00, address 004000, command 03, length 0080: 128 bytes give 256 digits plus 2 checksum
    // digits, 258 in all.
    const auto reply = d.handle_frame("00004000030080");
    ASSERT_EQ(reply.answer.size(), 258u);
    EXPECT_EQ(reply.answer, hex(data) + checksum_of(data));

    // The marker can be read back like any memory: four bytes at 3F000.
    const auto marker = d.handle_frame("0003F000030004");
    EXPECT_EQ(marker.answer, "73914000" + checksum_of(std::string("\x73\x91\x40\x00", 4)));
}

struct RefusedFrame {
    const char* name;
    std::string frame;
};

class RefusedFrames : public ::testing::TestWithParam<RefusedFrame> {};

TEST_P(RefusedFrames, AreRefusedAndStoreNothing)
{
    BootDevice d;
    // The whole memory is copied so the check below proves a refused frame stored no byte
    // anywhere.
    const std::vector<std::uint8_t> before = d.memory();
    const auto reply = d.handle_frame(GetParam().frame);
    EXPECT_EQ(reply.answer, "NAKFAIL\r");
    EXPECT_NE(reply.answer.substr(3, 4), "O.K.");
    EXPECT_TRUE(d.memory() == before);
    EXPECT_NE(reply.log.find("refused"), std::string::npos) << reply.log;
}

std::string with_char(std::string s, std::size_t at, char c)
{
    s[at] = c;
    return s;
}

// 14 header characters, 256 data digits and 2 checksum digits; indexes 15 and 20 fall inside the
// data.
const std::string good_write = write_frame("024000", block(2));

// Short has 13 characters, one under a header. DataShorterThanLength drops the last data byte
// before the checksum, and DataLongerThanLength inserts a byte at index 14, the start of the data.
// TooLong asks for 0x101 = 257 bytes. PastTheMemory ends at 0x3FFC0 + 0x80 = 0x40040, beyond
// 0x40000.
INSTANTIATE_TEST_SUITE_P(
    Frames, RefusedFrames,
    ::testing::Values(
        RefusedFrame{"Short", "0002400003008"}, RefusedFrame{"LowerCaseHeader", "00024a00030080"},
        RefusedFrame{"LowerCaseData", with_char(good_write, 15, 'a')},
        RefusedFrame{"NotHexData", with_char(good_write, 20, 'G')},
        RefusedFrame{"BadChecksum", with_char(good_write, good_write.size() - 1, good_write.back() == '0' ? '1' : '0')},
        RefusedFrame{"DataShorterThanLength",
                     good_write.substr(0, good_write.size() - 4) + good_write.substr(good_write.size() - 2)},
        RefusedFrame{"DataLongerThanLength", good_write.substr(0, 14) + "00" + good_write.substr(14)},
        RefusedFrame{"ReadWithData", "0000400003008000"}, RefusedFrame{"OtherMemoryKind", "01004000030080"},
        RefusedFrame{"UnknownCommand", "00004000040080"}, RefusedFrame{"ZeroLength", "00004000030000"},
        RefusedFrame{"TooLong", "00004000030101"}, RefusedFrame{"PastTheMemory", "0003FFC0030080"},
        RefusedFrame{"FarPastTheMemory", "00FFFF00030080"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BootDevice, FramesAreSplitAtCarriageReturnsHoweverTheBytesCome)
{
    BootDevice d;
    const std::string w = write_frame("024000", block(3)) + "\r";
    const std::string r = "00024000030080\r";
    const std::string all = "\r" + w + r; // a stray CR first is no frame

    std::vector<BootDevice::Reply> replies;
    // Fed one byte at a time, frames must still be cut only at each carriage return and answered
    // in order.
    for (char c : all) // one byte at a time
        for (auto& reply : d.receive(std::string(1, c)))
            replies.push_back(reply);
    ASSERT_EQ(replies.size(), 2u);
    EXPECT_EQ(replies[0].answer, "ACKO.K.\r");
    // The read is of 024000, which the write just stored, so its answer is block(3).
    EXPECT_EQ(replies[1].answer, hex(block(3)) + checksum_of(block(3)));

    const auto both = d.receive(w + r); // both in one piece
    ASSERT_EQ(both.size(), 2u);
}

TEST(BootDevice, EndlessInputWithoutFrameEndIsDropped)
{
    BootDevice d;
    // 5000 bytes with no carriage return are dropped, not held; the replies carry empty answers.
    const auto replies = d.receive(std::string(5000, 'A'));
    ASSERT_FALSE(replies.empty());
    for (const auto& reply : replies)
        EXPECT_EQ(reply.answer, "");
    const auto next = d.receive("\r0003F000030004\r");
    // After the flood the device still works: two replies come back, and the last is the marker
    // read.
    ASSERT_EQ(next.size(), 2u);
    EXPECT_EQ(next.back().answer.substr(0, 8), "73914000");
}

SimOptions faults(const std::vector<std::string>& args) { return parse_sim_options(args); }

TEST(BootDeviceFaults, NoAckRefusesTheNamedWriteFramesAndStoresNothingOfThem)
{
    struct Case {
        std::vector<std::string> options;
        std::string acks; // per write frame 1..5: A acknowledged, N refused
    } cases[] = {
        {{"--no-ack", "2"}, "ANAAA"},
        {{"--no-ack", "every"}, "NNNNN"},
        {{"--no-ack", "from:4"}, "AAANN"},
        {{"--no-ack", "1", "--no-ack", "3"}, "NANAA"},
    };
    // A fresh device per case, so write frames are numbered from 1 each time.
    for (const Case& c : cases) {
        BootDevice d(faults(c.options));
        std::string acks;
        for (int i = 0; i < 5; ++i) {
            d.handle_frame("00004000030080"); // reads do not count as write frames
            const auto data = block(static_cast<unsigned>(i));
            const auto reply = d.handle_frame(write_frame("024000", data));
            const bool stored = memory_at(d, 0x24000, 128) == data;
            // 'A' requires both the acknowledgement and the stored data, 'N' requires both the
            // refusal and unchanged memory, and any mix gives '?'. Each write uses a different
            // block, so stale memory never passes for a store.
            acks += reply.answer == "ACKO.K.\r" && stored ? 'A' : (reply.answer == "NAKFAIL\r" && !stored ? 'N' : '?');
        }
        EXPECT_EQ(acks, c.acks) << c.options[1];
    }
}

TEST(BootDeviceFaults, BadChecksumSpoilsOnlyTheNamedReadAnswers)
{
    // Blank memory reads as 128 0xFF bytes; only the second read's two checksum digits, after the
    // 256 data digits, may differ.
    BootDevice d(faults({"--bad-checksum", "2"}));
    const std::string good = hex(std::string(128, '\xFF')) + checksum_of(std::string(128, '\xFF'));
    EXPECT_EQ(d.handle_frame("00004000030080").answer, good);
    const std::string spoiled = d.handle_frame("00004000030080").answer;
    EXPECT_EQ(spoiled.substr(0, 256), good.substr(0, 256));
    EXPECT_NE(spoiled.substr(256), good.substr(256));
    EXPECT_EQ(d.handle_frame("00004000030080").answer, good);
}

TEST(BootDeviceFaults, FlipChangesABitInTheAnswerButNotTheMemory)
{
    // 24005 is the address 0x24005, byte 5 of the block loaded at 0x24000. Its low bit is flipped
    // in the answer only, and the next block at 24080 reads unchanged.
    BootDevice d(faults({"--flip", "24005"}));
    const std::string data = block(4);
    d.load(0x24000, data);
    std::string changed = data;
    changed[5] = static_cast<char>(changed[5] ^ 0x01);
    EXPECT_EQ(d.handle_frame("00024000030080").answer, hex(changed) + checksum_of(changed));
    EXPECT_EQ(memory_at(d, 0x24000, 128), data);
    EXPECT_EQ(d.handle_frame("00024080030080").answer,
              hex(memory_at(d, 0x24080, 128)) + checksum_of(memory_at(d, 0x24080, 128)));
}

TEST(BootDeviceFaults, SilentAndDroppedDevicesAnswerAndStoreNothing)
{
    // A silent device answers nothing, even to garbage, and stores nothing.
    BootDevice silent(faults({"--silent"}));
    EXPECT_EQ(silent.handle_frame("00004000030080").answer, "");
    EXPECT_EQ(silent.handle_frame(write_frame("024000", block(1))).answer, "");
    EXPECT_EQ(memory_at(silent, 0x24000, 1), "\xFF");
    EXPECT_EQ(silent.handle_frame("garbage").answer, "");

    // With --drop-after 2 the first two frames are answered, the NAK for garbage included; from
    // the third on there is no answer and no store.
    BootDevice dropped(faults({"--drop-after", "2"}));
    EXPECT_NE(dropped.handle_frame("00004000030080").answer, "");
    EXPECT_EQ(dropped.handle_frame("garbage").answer, "NAKFAIL\r");
    EXPECT_EQ(dropped.handle_frame("00004000030080").answer, "");
    EXPECT_EQ(dropped.handle_frame(write_frame("024000", block(1))).answer, "");
    EXPECT_EQ(memory_at(dropped, 0x24000, 1), "\xFF");
}

TEST(BootDevice, LoadAndMarker)
{
    BootDevice d;
    // Two bytes at 0x3FFFE end exactly at 0x40000. At 0x3FFFF they would run one past the end.
    // 0x50000 is refused even with no data, because the start itself is out of range.
    d.load(0x3FFFE, "ab");
    EXPECT_EQ(memory_at(d, 0x3FFFE, 2), "ab");
    EXPECT_THROW(d.load(0x3FFFF, "ab"), std::out_of_range);
    EXPECT_THROW(d.load(0x50000, ""), std::out_of_range);
    d.set_marker(0x12345678);
    // The marker is stored most significant byte first.
    EXPECT_EQ(memory_at(d, 0x3F000, 4), "\x12\x34\x56\x78");
}

} // namespace
