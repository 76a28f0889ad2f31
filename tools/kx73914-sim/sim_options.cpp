#include "tools/kx73914-sim/sim_options.h"

#include "tools/kx73914-sim/boot_device.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <stdexcept>

namespace {

// Hexadecimal, with or without 0x, that fits 32 bits.
std::optional<std::uint32_t> parse_hex(std::string text)
{
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.erase(0, 2);
    std::uint32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 16);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

std::optional<std::uint64_t> parse_decimal(const std::string& text)
{
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
    if (text.empty() || ec != std::errc() || ptr != end)
        return std::nullopt;
    return value;
}

[[noreturn]] void bad(const std::string& option, const std::string& value)
{
    throw std::invalid_argument("invalid value for " + option + ": '" + value + "'");
}

// Milliseconds or bit/s, up to an hour's worth.
int bounded_number(const std::string& option, const std::string& text, std::uint64_t least)
{
    const auto n = parse_decimal(text);
    if (!n || *n < least || *n > 3600000)
        bad(option, text);
    return static_cast<int>(*n);
}

std::vector<FrameSelector> frame_selectors(const std::string& option, const std::vector<std::string>& texts)
{
    std::vector<FrameSelector> selectors;
    for (const std::string& text : texts) {
        const auto selector = parse_frame_selector(text);
        if (!selector)
            bad(option, text);
        selectors.push_back(*selector);
    }
    return selectors;
}

// The values as the command line gives them; parse_sim_options checks and converts them once the
// parser has taken the line apart, so that each keeps its own syntax.
struct OptionTexts {
    std::string link, dump, marker, latency, baud, usb_latency, drop_after;
    std::vector<std::string> loads, no_ack, bad_checksum, flips;
};

// Every option of the simulator, bound to where its value goes. The help text is made from these
// descriptions.
void describe_options(CLI::App& app, SimOptions& options, OptionTexts& texts)
{
    app.name("kx73914-sim");
    app.description("A simulated KX73914 in boot mode on a pseudo-terminal. Prints the terminal's path on\n"
                    "the first line of standard output and serves until SIGINT or SIGTERM.");
    app.footer("SEL is N (the Nth such frame, from 1), every, or from:N.");
    app.get_formatter()->column_width(25);
    // --help is a flag like the others: main prints the help, and a bad option beside it is still
    // refused. Unknown options and operands are let through to be refused in our own words.
    app.set_help_flag();
    app.allow_extras();

    // A repeatable option takes one value each time it is given, in the order given.
    auto repeatable = [](CLI::Option* option) {
        return option->expected(1)->allow_extra_args(false)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    };
    app.add_option("--link", texts.link, "also make a symbolic link to the terminal at PATH")->type_name("PATH");
    repeatable(app.add_option("--load", texts.loads, "put FILE's bytes into memory at ADDR (hex); repeatable"))
        ->type_name("ADDR:FILE");
    app.add_option("--marker", texts.marker, "the marker word at 3F000 (default 73914000)")->type_name("HEX");
    app.add_option("--dump", texts.dump, "write the 256 KiB memory to FILE at exit")->type_name("FILE");
    app.add_flag("--silent", options.silent, "answer nothing, store nothing");
    repeatable(app.add_option("--no-ack", texts.no_ack, "refuse these write frames (not stored); repeatable"))
        ->type_name("SEL");
    repeatable(
        app.add_option("--bad-checksum", texts.bad_checksum, "spoil the checksum of these read answers; repeatable"))
        ->type_name("SEL");
    repeatable(app.add_option("--flip", texts.flips, "change bit 0 of ADDR (hex) in read answers; repeatable"))
        ->type_name("ADDR");
    app.add_option("--latency", texts.latency, "wait MS milliseconds before each answer")->type_name("MS");
    app.add_option("--baud", texts.baud,
                   "carry bytes at N bit/s both ways, 10 bits a byte: a frame\n"
                   "counts as received once its last byte has crossed, an answer\n"
                   "leaves a byte at a time")
        ->type_name("N");
    app.add_option("--usb-latency", texts.usb_latency,
                   "hand answers to the host in bursts at most every MS ms, as a\n"
                   "USB serial adapter does (16 is common)")
        ->type_name("MS");
    app.add_option("--drop-after", texts.drop_after, "go silent after N frames, as an unplugged device")
        ->type_name("N");
    app.add_flag("-v,--verbose", options.verbose, "log each frame to standard error");
    app.add_flag("-h,--help", options.help, "print this and end");
    app.add_flag("--version", options.version, "print the version and end");
    // A flag takes no value: --silent=0 must not quietly mean the opposite of --silent.
    for (CLI::Option* option : app.get_options())
        if (option->get_expected_max() == 0)
            option->disable_flag_override();
}

// What the parser left over, in the order given: unknown options, and operands (the simulator
// takes none), also those after "--".
void refuse_leftovers(const std::vector<std::string>& leftovers)
{
    bool after_end_of_options = false;
    for (const std::string& word : leftovers) {
        if (word == "--" && !after_end_of_options) {
            after_end_of_options = true;
            continue;
        }
        if (!after_end_of_options && word.size() > 1 && word[0] == '-')
            throw std::invalid_argument("unknown option " + word);
        throw std::invalid_argument("unexpected argument '" + word + "' (kx73914-sim takes options only)");
    }
}

} // namespace

std::optional<FrameSelector> parse_frame_selector(const std::string& text)
{
    if (text == "every")
        return FrameSelector{FrameSelector::Kind::Every, 0};
    FrameSelector selector;
    std::string number = text;
    if (text.rfind("from:", 0) == 0) {
        selector.kind = FrameSelector::Kind::From;
        number = text.substr(5);
    }
    const auto n = parse_decimal(number);
    if (!n || *n == 0)
        return std::nullopt;
    selector.n = *n;
    return selector;
}

SimOptions parse_sim_options(const std::vector<std::string>& args)
{
    SimOptions options;
    OptionTexts texts;
    CLI::App app;
    describe_options(app, options, texts);
    try {
        app.parse(std::vector<std::string>(args.rbegin(), args.rend())); // CLI11 takes them last first
    } catch (const CLI::Error& e) {
        // Said plainly: CLI11's own words for it are "At Most 1 required but received 2".
        for (const CLI::Option* option : app.get_options())
            if (option->get_multi_option_policy() == CLI::MultiOptionPolicy::Throw && option->count() > 1)
                throw std::invalid_argument(option->get_name() + " may be given only once");
        throw std::invalid_argument(e.what());
    }
    refuse_leftovers(app.remaining());

    options.link_path = texts.link;
    options.dump_path = texts.dump;
    for (const std::string& v : texts.loads) {
        const auto colon = v.find(':');
        const auto address = colon == std::string::npos ? std::nullopt : parse_hex(v.substr(0, colon));
        if (!address || colon + 1 >= v.size())
            bad("--load", v);
        options.loads.push_back({*address, v.substr(colon + 1)});
    }
    if (app.count("--marker")) {
        options.marker = parse_hex(texts.marker);
        if (!options.marker)
            bad("--marker", texts.marker);
    }
    options.no_ack = frame_selectors("--no-ack", texts.no_ack);
    options.bad_checksum = frame_selectors("--bad-checksum", texts.bad_checksum);
    for (const std::string& v : texts.flips) {
        const auto address = parse_hex(v);
        if (!address)
            bad("--flip", v);
        // An address outside the memory is never read: the option would change nothing.
        if (*address >= BootDevice::memory_size)
            throw std::invalid_argument("--flip " + v + " lies outside the simulator's memory (0 to 3FFFF)");
        options.flips.push_back(*address);
    }
    if (app.count("--latency"))
        options.latency_ms = bounded_number("--latency", texts.latency, 0);
    if (app.count("--baud"))
        options.baud = bounded_number("--baud", texts.baud, 1);
    if (app.count("--usb-latency"))
        options.usb_latency_ms = bounded_number("--usb-latency", texts.usb_latency, 1);
    if (app.count("--drop-after")) {
        options.drop_after = parse_decimal(texts.drop_after);
        if (!options.drop_after)
            bad("--drop-after", texts.drop_after);
    }
    return options;
}

std::string sim_usage()
{
    SimOptions options;
    OptionTexts texts;
    CLI::App app;
    describe_options(app, options, texts);
    return app.help();
}
