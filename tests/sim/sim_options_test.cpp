#include "tools/kx73914-sim/sim_options.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(FrameSelector, FormsAndTheFramesTheyName)
{
    struct Case {
        const char* text;
        std::vector<std::uint64_t> named; // among frames 1..6
    } cases[] = {
        {"1", {1}}, {"3", {3}}, {"every", {1, 2, 3, 4, 5, 6}}, {"from:4", {4, 5, 6}}, {"from:1", {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        const auto selector = parse_frame_selector(c.text);
        ASSERT_TRUE(selector) << c.text;
        std::vector<std::uint64_t> named;
        for (std::uint64_t n = 1; n <= 6; ++n)
            if (selector->matches(n))
                named.push_back(n);
        EXPECT_EQ(named, c.named) << c.text;
    }
    for (const char* bad : {"", "0", "from:0", "from:", "-1", "2x", "Every", "from:x", "1,2"})
        EXPECT_FALSE(parse_frame_selector(bad)) << bad;
}

TEST(SimOptions, EveryOptionIsTaken)
{
    const SimOptions o = parse_sim_options(
        {"--link", "/tmp/kx",      "--load",   "4000:fw.sim", "--load", "0x24000:b.bin", "--marker", "0x12345678",
         "--dump", "mem.bin",      "--silent", "--no-ack",    "2",      "--no-ack",      "from:5",   "--bad-checksum",
         "every",  "--flip",       "24010",    "--latency",   "15",     "--baud",        "9600",     "--usb-latency",
         "16",     "--drop-after", "7",        "-v"});
    EXPECT_EQ(o.link_path, "/tmp/kx");
    ASSERT_EQ(o.loads.size(), 2u);
    EXPECT_EQ(o.loads[0].address, 0x4000u);
    EXPECT_EQ(o.loads[0].file, "fw.sim");
    EXPECT_EQ(o.loads[1].address, 0x24000u);
    EXPECT_EQ(o.marker, 0x12345678u);
    EXPECT_EQ(o.dump_path, "mem.bin");
    EXPECT_TRUE(o.silent);
    EXPECT_EQ(o.no_ack.size(), 2u);
    EXPECT_EQ(o.bad_checksum.size(), 1u);
    EXPECT_EQ(o.flips, (std::vector<std::uint32_t>{0x24010}));
    EXPECT_EQ(o.latency_ms, 15);
    EXPECT_EQ(o.baud, 9600);
    EXPECT_EQ(o.usb_latency_ms, 16);
    EXPECT_EQ(o.drop_after, 7u);
    EXPECT_TRUE(o.verbose);
}

TEST(SimOptions, BadOptionsAreRefusedWithAMessage)
{
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},          {"--marker"},           {"--marker", "xyz"},
        {"--marker", "123456789"}, {"--load", "4000"},     {"--load", "4000:"},
        {"--load", "zz:f"},        {"--no-ack", "0"},      {"--bad-checksum", "sometimes"},
        {"--flip", "g"},           {"--latency", "-1"},    {"--baud", "0"},
        {"--baud", "fast"},        {"--usb-latency", "0"}, {"--usb-latency"},
        {"--drop-after", "x"},
    };
    for (const auto& args : bad)
        EXPECT_THROW(parse_sim_options(args), std::invalid_argument)
            << args[0] << " " << (args.size() > 1 ? args[1] : "");
}

} // namespace
