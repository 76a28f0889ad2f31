// Read and write transfers of Tarm_SER against kx73914-sim.

#include "tests/updater_transfer/worker_fixture.h"

#include <cstdio>
#include <span>

namespace {

// Views a string's bytes as the uint8_t span that write_mem_prg takes; the span points into s, so
// s must outlive the call.
std::span<const std::uint8_t> as_bytes(const std::string& s)
{
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

std::string text(const std::vector<std::uint8_t>& b) { return std::string(b.begin(), b.end()); }

// Six upper-case hex digits, the way the simulator's log names a frame's address: 0x24080 gives
// "024080".
std::string hex_address(std::uint32_t a)
{
    // Eight chars hold the six digits and the terminator.
    char text[8];
    std::snprintf(text, sizeof text, "%06X", a);
    return text;
}

// A file size and the number of 128-byte blocks its write takes, which is the size rounded up: 129
// bytes take 2 blocks and 1 byte takes 1.
struct WriteCase {
    std::size_t file_size;
    int blocks;
};

class WriteTransfer : public WorkerTest, public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTransfer, WritesWholeBlocksPaddedWithZeros)
{
    const auto [size, blocks] = GetParam();
    start();
    std::string content = pattern(size, 7);

    // Dim starts at a value no write gives, so the check below shows that write_mem_prg set it to
    // the number of bytes taken.
    std::int32_t Dim = -5;
    ASSERT_EQ(arm.write_mem_prg(1, as_bytes(content), Dim), 1);
    const std::string sent = content;
    // The caller's string is overwritten after the start; if the worker still read from it, the
    // device would get 'x' bytes.
    content.assign(size, 'x'); // the worker took its own copy
    EXPECT_EQ(Dim, static_cast<std::int32_t>(size));
    ASSERT_TRUE(wait_idle());

    const std::uint32_t first = 0x24000;
    EXPECT_EQ(arm.nciclo.load(), blocks);
    EXPECT_EQ(arm.indice_memoria_start.load(), first);
    EXPECT_EQ(arm.indice_memoria_end.load(), first + size);
    // The cursor stops a whole number of blocks past the start, which can be beyond
    // indice_memoria_end: for 200 bytes it is 0x24000 + 256, while the end is 0x24000 + 200.
    EXPECT_EQ(arm.indice_memoria.load(), first + 128u * static_cast<std::uint32_t>(blocks));
    EXPECT_EQ(arm.ErrorLastCommand(), 0);

    std::vector<std::string> expected_frames;
    for (int b = 0; b < blocks; ++b)
        expected_frames.push_back(hex_address(first + 128u * static_cast<std::uint32_t>(b)) + " stored");
    EXPECT_EQ(frames("write"), expected_frames);

    const std::string memory = sim->memory();
    const std::size_t written = 128u * static_cast<std::size_t>(blocks);
    EXPECT_EQ(memory.substr(first, size), sent);
    // The last block's tail past the file's bytes is padded with zeros, while the byte after the
    // last block keeps the simulator's 0xFF.
    EXPECT_EQ(memory.substr(first + size, written - size), std::string(written - size, '\0'));
    EXPECT_EQ(memory[first + written], '\xFF') << "nothing past the last block";
}

INSTANTIATE_TEST_SUITE_P(FileSizes, WriteTransfer,
                         ::testing::Values(WriteCase{200, 2}, WriteCase{256, 2}, WriteCase{1, 1}, WriteCase{129, 2},
                                           WriteCase{0x4000, 128}),
                         [](const auto& info) { return "Bytes" + std::to_string(info.param.file_size); });

class Transfer : public WorkerTest {};

// A read asks for whole blocks, so 200 bytes bring two blocks and read_back holds 256 bytes, while
// indice_memoria_end keeps the length that was asked.
TEST_F(Transfer, ReadOfTwoHundredBytesBringsTwoWholeBlocks)
{
    const std::string image = pattern(0x4000, 3);
    write_file(dir / "image.bin", image);
    start({"--load", "24000:" + dir / "image.bin"});

    ASSERT_EQ(arm.read_mem_prg(1, 200), 1);
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(arm.nciclo.load(), 2);
    EXPECT_EQ(arm.indice_memoria_end.load(), 0x24000u + 200);
    EXPECT_EQ(arm.ErrorLastCommand(), 0);
    EXPECT_EQ(frames("read"), (std::vector<std::string>{"024000 answered", "024080 answered"}));
    EXPECT_EQ(text(arm.read_back()), image.substr(0, 256));
}

// The second read's read_back holds only its own 128 bytes from section 0, where nothing was
// loaded, so all 0xFF and none of the first read's 512.
TEST_F(Transfer, EachReadStartsAfresh)
{
    start();
    ASSERT_EQ(arm.read_mem_prg(1, 512), 1);
    ASSERT_TRUE(wait_idle());
    ASSERT_EQ(arm.read_back().size(), 512u);
    ASSERT_EQ(arm.read_mem_prg(0, 128), 1);
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(text(arm.read_back()), std::string(128, '\xFF'));
}

// A length of 0 reads the whole section: for section 0 that runs from 0x4000 to 0x24000, 0x20000
// bytes in 1024 blocks of 128.
TEST_F(Transfer, WholeFirmwareSectionIs1024BlocksAndOtherStartsWaitTheirTurn)
{
    const std::string firmware = pattern(0x20000, 11);
    write_file(dir / "sim73914.sim", firmware);
    start({"--load", "4000:" + dir / "sim73914.sim"});

    ASSERT_EQ(arm.read_mem_prg(0, 0), 1);
    EXPECT_EQ(arm.indice_memoria_start.load(), 0x4000u);
    EXPECT_EQ(arm.indice_memoria_end.load(), 0x24000u);

    // While it runs, every start is refused and changes nothing.
    std::int32_t Dim = 77;
    // While the worker reads, each start returns -1, leaves Dim as it was and leaves stato and the
    // range untouched.
    EXPECT_EQ(arm.read_protection(), -1);
    EXPECT_EQ(arm.read_mem_prg(1, 0), -1);
    EXPECT_EQ(arm.write_mem_prg(1, as_bytes("abc"), Dim), -1);
    EXPECT_EQ(Dim, 77);
    EXPECT_EQ(arm.stato.load(), Tarm_SER::reading);
    EXPECT_EQ(arm.indice_memoria_end.load(), 0x24000u);

    ASSERT_TRUE(wait_idle(120));
    EXPECT_EQ(arm.nciclo.load(), 1024);
    EXPECT_EQ(arm.indice_memoria.load(), 0x24000u);
    EXPECT_EQ(arm.ErrorLastCommand(), 0);
    EXPECT_EQ(text(arm.read_back()), firmware);
    const auto reads = frames("read");
    ASSERT_EQ(reads.size(), 1024u);
    EXPECT_EQ(reads.front(), "004000 answered");
    EXPECT_EQ(reads.back(), "023F80 answered");
}

// The simulator refuses the first two write frames; the worker sends the same block again, the
// third frame stores it, and nciclo counts it once. ErrorLastCommand still reads 1 once both
// blocks are stored, so the refusals mark the command.
TEST_F(Transfer, BlockAcknowledgedOnItsThirdTryIsSentAgainUnchangedAndCountedOnce)
{
    start({"--no-ack", "1", "--no-ack", "2"});
    const std::string content = pattern(200, 5);
    std::int32_t Dim = 0;
    ASSERT_EQ(arm.write_mem_prg(1, as_bytes(content), Dim), 1);
    ASSERT_TRUE(wait_idle());

    EXPECT_EQ(arm.nciclo.load(), 2);
    EXPECT_EQ(arm.indice_memoria.load(), 0x24100u);
    EXPECT_EQ(arm.ErrorLastCommand(), 1);
    EXPECT_EQ(frames("write"),
              (std::vector<std::string>{"024000 refused (--no-ack)", "024000 refused (--no-ack)", "024000 stored",
                                        "024080 stored"}));
    // Had the next block been taken for a repeat, the second block's bytes would be at 0x24000.
    const std::string memory = sim->memory();
    EXPECT_EQ(memory.substr(0x24000, 200), content);
    EXPECT_EQ(memory.substr(0x24000 + 200, 56), std::string(56, '\0'));
}

// From frame 2 on every write is refused: the first block is stored, the second is tried five
// times, and the write stops with the cursor on the block that failed, one block past the start.
TEST_F(Transfer, WriteEndsShortAfterFiveRefusalsOfOneBlock)
{
    start({"--no-ack", "from:2"});
    std::int32_t Dim = 0;
    ASSERT_EQ(arm.write_mem_prg(1, as_bytes(pattern(300, 1)), Dim), 1);
    ASSERT_TRUE(wait_idle());

    EXPECT_EQ(arm.nciclo.load(), 1);
    EXPECT_EQ(arm.indice_memoria.load(), 0x24080u) << "left where it stopped";
    EXPECT_LT(arm.indice_memoria.load(), arm.indice_memoria_end.load());
    EXPECT_EQ(arm.ErrorLastCommand(), 1);
    const auto writes = frames("write");
    ASSERT_EQ(writes.size(), 6u);
    EXPECT_EQ(writes[0], "024000 stored");
    for (std::size_t i = 1; i < 6; ++i)
        EXPECT_EQ(writes[i], "024080 refused (--no-ack)");

    // The worker is idle again and takes the next operation.
    EXPECT_EQ(arm.read_protection(), 1);
    ASSERT_TRUE(wait_idle());
}

// From frame 3 on every answer carries a bad checksum: two blocks are taken and the third is asked
// five times, 7 read frames in all, and read_back keeps only the two accepted blocks.
TEST_F(Transfer, ReadEndsShortAfterFiveSpoiledAnswersOfOneBlock)
{
    start({"--bad-checksum", "from:3"});
    ASSERT_EQ(arm.read_mem_prg(1, 512), 1);
    ASSERT_TRUE(wait_idle());

    EXPECT_EQ(arm.nciclo.load(), 2);
    EXPECT_EQ(arm.indice_memoria.load(), 0x24100u);
    EXPECT_EQ(arm.ErrorLastCommand(), 1);
    EXPECT_EQ(frames("read").size(), 7u);
    EXPECT_EQ(text(arm.read_back()), std::string(256, '\xFF')) << "only accepted blocks are kept";
}

// The simulator stops answering after two frames: of the 8 blocks asked, 2 arrive and the read
// ends short with an error.
TEST_F(Transfer, DeviceThatStopsAnsweringEndsAReadShort)
{
    start({"--drop-after", "2"});
    ASSERT_EQ(arm.read_mem_prg(1, 1024), 1);
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(arm.nciclo.load(), 2);
    EXPECT_EQ(arm.indice_memoria.load(), 0x24100u);
    EXPECT_EQ(arm.ErrorLastCommand(), 1);
    EXPECT_EQ(arm.read_back().size(), 256u);
}

TEST_F(Transfer, WrittenFirmwareReadsBackEqual)
{
    start();
    const std::string firmware = pattern(3000, 9);
    std::int32_t Dim = 0;
    ASSERT_EQ(arm.write_mem_prg(0, as_bytes(firmware), Dim), 1);
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(arm.ErrorLastCommand(), 0);

    // Dim was set to 3000 by the write and serves as the read's length; the read brings 24 whole
    // blocks, 3072 bytes, and the last 72 are the write's zero padding.
    ASSERT_EQ(arm.read_mem_prg(0, Dim), 1);
    ASSERT_TRUE(wait_idle());
    const std::string back = text(arm.read_back());
    ASSERT_EQ(back.size(), 3072u);
    EXPECT_EQ(back.substr(0, 3000), firmware);
    EXPECT_EQ(back.substr(3000), std::string(72, '\0'));
}

// A start that write_mem_prg or read_mem_prg refuses with -2 before sending anything: an unknown
// section, nothing to write, or a length beyond the section or the address field.
struct RefusedStart {
    const char* name;
    bool write;
    std::uint8_t section;
    std::int32_t Dim; // the read's length
    std::size_t size; // the bytes to write
};

class RefusedStartTest : public WorkerTest, public ::testing::WithParamInterface<RefusedStart> {};

TEST_P(RefusedStartTest, ReturnsMinusTwoAndSendsNothing)
{
    const RefusedStart& c = GetParam();
    start();
    const std::string bytes(c.size, 'b');
    std::int32_t Dim = c.Dim;
    EXPECT_EQ(c.write ? arm.write_mem_prg(c.section, as_bytes(bytes), Dim) : arm.read_mem_prg(c.section, Dim), -2);
    EXPECT_EQ(arm.stato.load(), Tarm_SER::idle);
    EXPECT_EQ(Dim, c.Dim);
    // read_protection still starts, which shows the refusal left the worker idle; its marker read
    // is then the only frame in the log.
    EXPECT_EQ(arm.read_protection(), 1) << "still idle and working";
    ASSERT_TRUE(wait_idle());
    EXPECT_EQ(frames("write").size() + frames("read").size(), 1u) << "only the marker read";
}

// 0x4001 and 0x20001 are one byte more than section 1 and section 0 hold, by the section sizes
// seen in the tests above.
INSTANTIATE_TEST_SUITE_P(Cases, RefusedStartTest,
                         ::testing::Values(RefusedStart{"WriteToUnknownSection", true, 2, 0, 4},
                                           RefusedStart{"ReadOfUnknownSection", false, 7, 0, 0},
                                           RefusedStart{"ReadPastTheAddressField", false, 0, 17 << 20, 0},
                                           RefusedStart{"WriteOfNothing", true, 0, 0, 0},
                                           RefusedStart{"WriteLargerThanTheConfigurationSection", true, 1, 0, 0x4001},
                                           RefusedStart{"WriteLargerThanTheFirmwareSection", true, 0, 0, 0x20001},
                                           RefusedStart{"ReadLongerThanTheConfigurationSection", false, 1, 0x4001, 0},
                                           RefusedStart{"ReadLongerThanTheFirmwareSection", false, 0, 0x20001, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
