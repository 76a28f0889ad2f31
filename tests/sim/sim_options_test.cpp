/*
 * Tests parse_frame_selector and parse_sim_options, which turn the simulator's command line into
 * SimOptions. A selector names frames by number: a single number from 1, every, or from:N; any
 * other text gives an empty result. Option values come as the next argument or joined after '='.
 * --load and --no-ack may repeat and keep their order, while the single-valued options are refused
 * when given twice. Each refusal throws std::invalid_argument with a message naming the option or
 * the offending argument. summary renders a whole SimOptions so that two lines can be compared as
 * parsing alike.
 */
#include "tools/kx73914-sim/sim_options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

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
        // The result tests false when the text is refused, so it is checked before matches is
        // called.
        const auto selector = parse_frame_selector(c.text);
        ASSERT_TRUE(selector) << c.text;
        std::vector<std::uint64_t> named;
        for (std::uint64_t n = 1; n <= 6; ++n)
            if (selector->matches(n))
                named.push_back(n);
        EXPECT_EQ(named, c.named) << c.text;
    }
    // Refused: empty, zero, from:0, from: with no number, negative, trailing letters, wrong letter
    // case, non-numbers and lists.
    for (const char* bad : {"", "0", "from:0", "from:", "-1", "2x", "Every", "from:x", "1,2"})
        EXPECT_FALSE(parse_frame_selector(bad)) << bad;
}

// Everything parse_sim_options sets, to compare two parses whole.
std::string summary(const SimOptions& o)
{
    std::ostringstream out;
    out << "link=" << o.link_path << " dump=" << o.dump_path << " loads=";
    for (const LoadRequest& load : o.loads)
        out << std::hex << load.address << std::dec << ":" << load.file << ",";
    out << " marker=" << (o.marker ? std::to_string(*o.marker) : "none") << " silent=" << o.silent;
    // Both selector lists go through one loop as pairs of a label and a pointer to the list; the
    // kind is printed as int.
    for (const auto& [name, selectors] : {std::pair{" no_ack=", &o.no_ack}, {" bad_checksum=", &o.bad_checksum}}) {
        out << name;
        for (const FrameSelector& s : *selectors)
            out << static_cast<int>(s.kind) << "/" << s.n << ",";
    }
    out << " flips=";
    for (std::uint32_t flip : o.flips)
        out << flip << ",";
    out << " latency=" << o.latency_ms << " baud=" << o.baud << " usb=" << o.usb_latency_ms
        << " drop=" << (o.drop_after ? std::to_string(*o.drop_after) : "none") << " verbose=" << o.verbose
        << " help=" << o.help << " version=" << o.version;
    return out.str();
}

// Each option with its value apart, and the same line with every value joined by '='.
const std::vector<std::string> every_option_apart
    = {"--link", "/tmp/kx",      "--load",   "4000:fw.sim", "--load", "0x24000:b.bin", "--marker", "0x12345678",
       "--dump", "mem.bin",      "--silent", "--no-ack",    "2",      "--no-ack",      "from:5",   "--bad-checksum",
       "every",  "--flip",       "24010",    "--latency",   "15",     "--baud",        "9600",     "--usb-latency",
       "16",     "--drop-after", "7",        "-v"};
const std::vector<std::string> every_option_joined
    = {"--link=/tmp/kx", "--load=4000:fw.sim", "--load=0x24000:b.bin", "--marker=0x12345678",  "--dump=mem.bin",
       "--silent",       "--no-ack=2",         "--no-ack=from:5",      "--bad-checksum=every", "--flip=24010",
       "--latency=15",   "--baud=9600",        "--usb-latency=16",     "--drop-after=7",       "-v"};

TEST(SimOptions, EveryOptionIsTaken)
{
    // SCOPED_TRACE on the first argument tells the failing form apart: "--link" or
    // "--link=/tmp/kx".
    for (const auto& args : {every_option_apart, every_option_joined}) {
        SCOPED_TRACE(args[0]);
        const SimOptions o = parse_sim_options(args);
        EXPECT_EQ(o.link_path, "/tmp/kx");
        ASSERT_EQ(o.loads.size(), 2u);
        EXPECT_EQ(o.loads[0].address, 0x4000u);
        EXPECT_EQ(o.loads[0].file, "fw.sim");
        EXPECT_EQ(o.loads[1].address, 0x24000u);
        // marker is optional, so this compares its held value and fails if none was set.
        EXPECT_EQ(o.marker, 0x12345678u);
        EXPECT_EQ(o.dump_path, "mem.bin");
        EXPECT_TRUE(o.silent);
        // Two --no-ack selectors, 2 and from:5, against one --bad-checksum selector.
        EXPECT_EQ(o.no_ack.size(), 2u);
        EXPECT_EQ(o.bad_checksum.size(), 1u);
        EXPECT_EQ(o.flips, (std::vector<std::uint32_t>{0x24010}));
        EXPECT_EQ(o.latency_ms, 15);
        EXPECT_EQ(o.baud, 9600);
        EXPECT_EQ(o.usb_latency_ms, 16);
        EXPECT_EQ(o.drop_after, 7u);
        EXPECT_TRUE(o.verbose);
    }
}

// Lines that mean the same as another, plainer line.
struct SameAsCase {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> same_as;
    friend void PrintTo(const SameAsCase& c, std::ostream* os) { *os << c.name; }
};

class SimOptionsSameAs : public ::testing::TestWithParam<SameAsCase> {};

TEST_P(SimOptionsSameAs, ParsesLikeThePlainLine)
{
    // Whole summaries are compared, so any field the extra form changed shows up, not only the
    // option under test.
    EXPECT_EQ(summary(parse_sim_options(GetParam().args)), summary(parse_sim_options(GetParam().same_as)));
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SimOptionsSameAs,
    ::testing::Values(SameAsCase{.name = "JoinedValue", .args = {"--baud=115200"}, .same_as = {"--baud", "115200"}},
                      SameAsCase{.name = "JoinedValueMayHoldEqualsSigns",
                                 .args = {"--load=4000:a=b.bin"},
                                 .same_as = {"--load", "4000:a=b.bin"}},
                      SameAsCase{.name = "RepeatableKeepsTheOrderOfBothForms",
                                 .args = {"--load=4000:a", "--load", "5000:b", "--load=4000:c"},
                                 .same_as = {"--load", "4000:a", "--load", "5000:b", "--load", "4000:c"}},
                      SameAsCase{
                          .name = "ValueMayStartWithADash", .args = {"--link=-kx"}, .same_as = {"--link", "-kx"}},
                      SameAsCase{.name = "EndOfOptionsWithNothingAfter", .args = {"-v", "--"}, .same_as = {"-v"}},
                      SameAsCase{.name = "FlagsMayRepeat", .args = {"-v", "--verbose", "-v"}, .same_as = {"-v"}},
                      SameAsCase{.name = "HelpInBothSpellings", .args = {"-h"}, .same_as = {"--help"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines that are refused, and what the message names.
struct RefusedCase {
    const char* name;
    std::vector<std::string> args;
    const char* message;
    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class SimOptionsRefused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(SimOptionsRefused, SaysWhatIsWrong)
{
    try {
        parse_sim_options(GetParam().args);
        // Reached only if parsing returned. Only invalid_argument is caught, so any other
        // exception also fails the test.
        FAIL() << "taken";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// After "--", every argument is an operand and operands are refused, so a second "--" is named as
// one. In "--no-ack 1 2", the 2 is an operand, and flags refuse a joined value.
INSTANTIATE_TEST_SUITE_P(
    Forms, SimOptionsRefused,
    ::testing::Values(
        RefusedCase{.name = "SingleOptionTwice",
                    .args = {"--baud", "9600", "--baud", "115200"},
                    .message = "--baud may be given only once"},
        RefusedCase{.name = "SingleOptionTwiceInBothForms",
                    .args = {"--marker=12345678", "--marker", "12345678"},
                    .message = "--marker may be given only once"},
        RefusedCase{.name = "UnknownOption", .args = {"--frobnicate"}, .message = "unknown option --frobnicate"},
        RefusedCase{
            .name = "UnknownOptionWithValue", .args = {"--frobnicate=3"}, .message = "unknown option --frobnicate"},
        RefusedCase{.name = "MisspeltOptionBeforeItsValue", .args = {"--bau", "3"}, .message = "unknown option --bau"},
        RefusedCase{.name = "UnknownShortOption", .args = {"-x"}, .message = "unknown option -x"},
        RefusedCase{.name = "Operand", .args = {"/dev/pts/3"}, .message = "'/dev/pts/3'"},
        RefusedCase{.name = "OptionAfterEndOfOptionsIsAnOperand",
                    .args = {"-v", "--", "--baud=115200"},
                    .message = "'--baud=115200'"},
        RefusedCase{.name = "EndOfOptionsTwice", .args = {"--", "--"}, .message = "'--'"},
        RefusedCase{.name = "RepeatableTakesOneValueEachTime", .args = {"--no-ack", "1", "2"}, .message = "'2'"},
        RefusedCase{.name = "FlagWithAValue", .args = {"--silent=0"}, .message = "silent"},
        RefusedCase{.name = "JoinedValueOutOfRange", .args = {"--baud=3600001"}, .message = "--baud: '3600001'"},
        RefusedCase{.name = "JoinedValueEmpty", .args = {"--latency="}, .message = "--latency"},
        RefusedCase{.name = "JoinedSelectorBad", .args = {"--no-ack=0"}, .message = "--no-ack: '0'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SimOptions, EverySingleValuedOptionIsRefusedTwice)
{
    // Each option is given "1" twice, and the message must be exactly the option and "may be given
    // only once".
    for (const char* option :
         {"--link", "--dump", "--marker", "--latency", "--baud", "--usb-latency", "--drop-after"}) {
        try {
            parse_sim_options({option, "1", option, "1"});
            ADD_FAILURE() << option << " taken twice";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(std::string(e.what()), std::string(option) + " may be given only once");
        }
    }
}

TEST(SimOptions, BadOptionsAreRefusedWithAMessage)
{
    // Among these: 18446744073709551616 is 2^64, one past the largest 64-bit value. A flip at
    // 40000 lies at the size of the device's 0x40000-byte memory, past its last address. 3600001
    // is refused alike for --latency, --baud and --usb-latency.
    const std::vector<std::vector<std::string>> bad = {
        {"--frobnicate"},
        {"--marker"},
        {"--marker", "xyz"},
        {"--marker", "123456789"},
        {"--load", "4000"},
        {"--load", "4000:"},
        {"--load", "zz:f"},
        {"--no-ack", "0"},
        {"--bad-checksum", "sometimes"},
        {"--flip", "g"},
        {"--latency", "-1"},
        {"--baud", "0"},
        {"--baud", "fast"},
        {"--usb-latency", "0"},
        {"--usb-latency"},
        {"--drop-after", "x"},
        {"--latency", "3600001"},
        {"--baud", "3600001"},
        {"--usb-latency", "3600001"},
        {"--drop-after", "18446744073709551616"},
        {"--flip", "100000000"},
        {"--flip", "40000"},
        {"--load", "100000000:f"},
        {"--marker", ""},
    };
    for (const auto& args : bad)
        EXPECT_THROW(parse_sim_options(args), std::invalid_argument)
            << args[0] << " " << (args.size() > 1 ? args[1] : "");
}

} // namespace
