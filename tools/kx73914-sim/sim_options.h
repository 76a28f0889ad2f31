#pragma once

#include "tools/kx73914-sim/frame_selector.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// "N", "every" or "from:N" (N from 1); nullopt for anything else.
std::optional<FrameSelector> parse_frame_selector(const std::string& text);

struct LoadRequest {
    std::uint32_t address = 0;
    std::string file;
};

struct SimOptions {
    std::string link_path;
    std::vector<LoadRequest> loads;
    std::optional<std::uint32_t> marker;
    std::string dump_path;
    bool silent = false;
    std::vector<FrameSelector> no_ack;
    std::vector<FrameSelector> bad_checksum;
    std::vector<std::uint32_t> flips;
    int latency_ms = 0;
    int baud = 0; // 0: as fast as the line takes it
    int usb_latency_ms = 0; // 0: no USB adapter between the line and the host
    std::optional<std::uint64_t> drop_after;
    bool verbose = false;
    bool help = false;
    bool version = false;
};

// Parses the command line (without the program name); a value comes apart or after '='. Raises
// std::invalid_argument with a message for the user on an unknown option, a bad value, a
// single-valued option given twice, or an operand (the simulator takes none).
SimOptions parse_sim_options(const std::vector<std::string>& args);

// The usage text printed by --help and after a bad option.
std::string sim_usage();
