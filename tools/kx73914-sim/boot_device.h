#pragma once

#include "tools/kx73914-sim/sim_options.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The converter's boot loader as the simulator plays it: 256 KiB of memory, frames ending in a
// carriage return, checked strictly (upper-case hex, checksum, length, range) and answered:
// a stored write with an acknowledgement, a read with the data as hex digit pairs and the
// checksum and nothing after, anything it cannot take with a refusal. Fault options change
// the answers for tests and training.
//
// Its frame decoding is written apart from the updater's own, so that a fault in one is not
// mirrored by the other.
class BootDevice {
public:
    static constexpr std::size_t memory_size = 0x40000;
    static constexpr std::uint32_t marker_address = 0x3F000;
    static constexpr std::uint32_t default_marker = 0x73914000;
    // The most data one frame may carry.
    static constexpr std::size_t max_frame_data = 256;
    static constexpr std::string_view acknowledgement = "ACKO.K.\r";
    static constexpr std::string_view refusal = "NAKFAIL\r";

    struct Reply {
        std::string answer; // empty: the device says nothing
        std::string log; // one line for -v, without a newline
    };

    // Blank memory (0xFF) with the default marker; faults from the options.
    explicit BootDevice(const SimOptions& faults = {});

    std::vector<std::uint8_t>& memory() { return memory_; }
    // The marker word, most significant byte first.
    void set_marker(std::uint32_t marker);
    // Raises std::out_of_range when the bytes do not fit the memory.
    void load(std::uint32_t address, std::string_view bytes);

    // Takes bytes from the line and returns the reply of every frame they complete.
    std::vector<Reply> receive(std::string_view bytes);
    // One frame, without its carriage return.
    Reply handle_frame(std::string_view frame);

private:
    Reply handle_write(std::string_view frame, std::uint32_t address, std::uint32_t length, const std::string& header);
    Reply handle_read(std::string_view frame, std::uint32_t address, std::uint32_t length, const std::string& header);

    SimOptions faults_;
    std::vector<std::uint8_t> memory_;
    std::string pending_;
    std::uint64_t frames_ = 0;
    std::uint64_t write_frames_ = 0;
    std::uint64_t read_frames_ = 0;
};
