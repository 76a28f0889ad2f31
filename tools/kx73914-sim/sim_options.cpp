#include "tools/kx73914-sim/sim_options.h"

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

} // namespace

bool FrameSelector::matches(std::uint64_t frame_number) const
{
    switch (kind) {
    case Kind::Nth: return frame_number == n;
    case Kind::Every: return true;
    case Kind::From: return frame_number >= n;
    }
    return false;
}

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

bool any_matches(const std::vector<FrameSelector>& selectors, std::uint64_t frame_number)
{
    for (const FrameSelector& s : selectors)
        if (s.matches(frame_number))
            return true;
    return false;
}

SimOptions parse_sim_options(const std::vector<std::string>& args)
{
    SimOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& option = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw std::invalid_argument("missing value for " + option);
            return args[++i];
        };
        if (option == "-v" || option == "--verbose") {
            options.verbose = true;
        } else if (option == "-h" || option == "--help") {
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else if (option == "--silent") {
            options.silent = true;
        } else if (option == "--link") {
            options.link_path = value();
        } else if (option == "--dump") {
            options.dump_path = value();
        } else if (option == "--load") {
            const std::string& v = value();
            const auto colon = v.find(':');
            const auto address = colon == std::string::npos ? std::nullopt : parse_hex(v.substr(0, colon));
            if (!address || colon + 1 >= v.size())
                bad(option, v);
            options.loads.push_back({*address, v.substr(colon + 1)});
        } else if (option == "--marker") {
            const std::string& v = value();
            options.marker = parse_hex(v);
            if (!options.marker)
                bad(option, v);
        } else if (option == "--no-ack" || option == "--bad-checksum") {
            const std::string& v = value();
            const auto selector = parse_frame_selector(v);
            if (!selector)
                bad(option, v);
            (option == "--no-ack" ? options.no_ack : options.bad_checksum).push_back(*selector);
        } else if (option == "--flip") {
            const std::string& v = value();
            const auto address = parse_hex(v);
            if (!address)
                bad(option, v);
            options.flips.push_back(*address);
        } else if (option == "--latency" || option == "--baud" || option == "--usb-latency") {
            const std::string& v = value();
            const auto n = parse_decimal(v);
            if (!n || *n > 3600000 || (option != "--latency" && *n == 0))
                bad(option, v);
            int& target = option == "--latency" ? options.latency_ms
                : option == "--baud"            ? options.baud
                                                : options.usb_latency_ms;
            target = static_cast<int>(*n);
        } else if (option == "--drop-after") {
            const std::string& v = value();
            options.drop_after = parse_decimal(v);
            if (!options.drop_after)
                bad(option, v);
        } else {
            throw std::invalid_argument("unknown option " + option);
        }
    }
    return options;
}

const char* sim_usage()
{
    return "usage: kx73914-sim [options]\n"
           "A simulated KX73914 in boot mode on a pseudo-terminal. Prints the terminal's path on\n"
           "the first line of standard output and serves until SIGINT or SIGTERM.\n"
           "  --link PATH            also make a symbolic link to the terminal at PATH\n"
           "  --load ADDR:FILE       put FILE's bytes into memory at ADDR (hex); repeatable\n"
           "  --marker HEX           the marker word at 3F000 (default 73914000)\n"
           "  --dump FILE            write the 256 KiB memory to FILE at exit\n"
           "  --silent               answer nothing, store nothing\n"
           "  --no-ack SEL           refuse these write frames (not stored); repeatable\n"
           "  --bad-checksum SEL     spoil the checksum of these read answers; repeatable\n"
           "  --flip ADDR            change bit 0 of ADDR (hex) in read answers; repeatable\n"
           "  --latency MS           wait MS milliseconds before each answer\n"
           "  --baud N               carry bytes at N bit/s both ways, 10 bits a byte: a frame\n"
           "                         counts as received once its last byte has crossed, an answer\n"
           "                         leaves a byte at a time\n"
           "  --usb-latency MS       hand answers to the host in bursts at most every MS ms, as a\n"
           "                         USB serial adapter does (16 is common)\n"
           "  --drop-after N         go silent after N frames, as an unplugged device\n"
           "  -v                     log each frame to standard error\n"
           "  --help, --version      print this, or the version, and end\n"
           "SEL is N (the Nth such frame, from 1), every, or from:N.\n";
}
