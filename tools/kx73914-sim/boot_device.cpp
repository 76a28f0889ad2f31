/*
 * Simulates a device that takes memory writes and reads over a byte stream. receive gathers bytes
 * into frames ended by carriage returns. handle_frame parses each frame's fixed upper-case hex
 * header and passes writes and reads to their handlers. These work on a 256 KiB memory that starts
 * as 0xFF with a marker in it. Each reply pairs the bytes to send back, possibly empty, with a log
 * line. Counters of frames, writes and reads run across calls, number the log and pick which
 * frames get the faults from SimOptions.
 */
#include "tools/kx73914-sim/boot_device.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace {

// Input longer than this without a carriage return is not a frame of ours.
constexpr std::size_t max_pending = 2 * BootDevice::max_frame_data + 64;

// Indexed by a value from 0 to 15, so output is always upper case.
constexpr char digits[] = "0123456789ABCDEF";

// Strictly upper-case hex, as the updater sends it.
std::optional<std::uint32_t> hex_field(std::string_view text)
{
    // Empty text gives 0; any lower-case or other character gives nullopt. Callers pass at most 6
    // digits, so the shift never loses bits.
    std::uint32_t value = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        // For "1F": 0 << 4 | 1 = 1, then 1 << 4 | 15 = 31.
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    return value;
}

void append_hex(std::string& out, std::uint8_t byte)
{
    // High nibble first: 0x3C gives '3' then 'C'.
    out += digits[byte >> 4];
    out += digits[byte & 0xF];
}

BootDevice::Reply refuse(const std::string& header, const std::string& why)
{
    // The refusal bytes go back to the sender, and the reason appears only in the log line.
    return {std::string(BootDevice::refusal), header + ": refused (" + why + ")"};
}

} // namespace

BootDevice::BootDevice(const SimOptions& faults) : faults_(faults), memory_(memory_size, 0xFF)
{
    // The memory is all 0xFF before the marker is written in.
    set_marker(default_marker);
}

void BootDevice::set_marker(std::uint32_t marker)
{
    // Highest byte first: 0x12345678 puts 12 34 56 78 at marker_address onwards.
    for (int i = 0; i < 4; ++i)
        memory_[marker_address + static_cast<std::uint32_t>(i)] = static_cast<std::uint8_t>(marker >> (24 - 8 * i));
}

void BootDevice::load(std::uint32_t address, std::string_view bytes)
{
    // Comparing the size with the room left avoids overflow in address + size; an empty load at
    // memory_size is allowed.
    if (address > memory_size || bytes.size() > memory_size - address)
        throw std::out_of_range("does not fit the 256 KiB memory");
    std::copy(bytes.begin(), bytes.end(), memory_.begin() + address);
}

// pending_ lives across calls, so a frame split over several calls is put back together.
std::vector<BootDevice::Reply> BootDevice::receive(std::string_view bytes)
{
    std::vector<Reply> replies;
    for (char c : bytes) {
        if (c != '\r') {
            pending_ += c;
            // Beyond the longest frame's hex plus some slack the input is dropped, with a log-only
            // reply whose bytes are empty.
            if (pending_.size() > max_pending) {
                replies.push_back(
                    {"", "input without a frame end dropped (" + std::to_string(pending_.size()) + " bytes)"});
                pending_.clear();
            }
            continue;
        }
        // A carriage return with nothing gathered gives no reply and does not count a frame.
        if (pending_.empty())
            continue; // a stray carriage return is no frame
        replies.push_back(handle_frame(pending_));
        pending_.clear();
    }
    return replies;
}

BootDevice::Reply BootDevice::handle_frame(std::string_view frame)
{
    // Every frame counts, short or bad ones too, so drop_after counts them as well.
    const std::uint64_t number = ++frames_;
    std::string header = "frame " + std::to_string(number);
    // Once the count passes drop_after, every later frame goes unanswered.
    const bool dropped = faults_.drop_after && number > *faults_.drop_after;
    // The header is 14 characters: kind 2, address 6, command 2, length 4.
    if (frame.size() < 14) {
        if (faults_.silent || dropped)
            return {"", header + ": short frame, silent"};
        return refuse(header, "short frame");
    }
    const auto kind = hex_field(frame.substr(0, 2));
    const auto address = hex_field(frame.substr(2, 6));
    const auto command = hex_field(frame.substr(8, 2));
    const auto length = hex_field(frame.substr(10, 4));
    if (!kind || !address || !command || !length) {
        if (faults_.silent || dropped)
            return {"", header + ": bad header, silent"};
        return refuse(header, "bad header");
    }

    // The fields' widths bound each value (at most 0xFFFFFF for the address), so the text fits in
    // 64 bytes.
    char fields[64];
    std::snprintf(fields, sizeof fields, " kind %02X address %06X command %02X length %04X", *kind, *address, *command,
                  *length);
    // The write and read counts advance for any readable header with that command, even one later
    // refused or kept silent; no_ack and bad_checksum pick frames by these counts.
    if (*command == 0x02)
        header += ": write #" + std::to_string(++write_frames_) + fields;
    else if (*command == 0x03)
        header += ": read #" + std::to_string(++read_frames_) + fields;
    else
        header += std::string(":") + fields;

    // Silence comes after the counting, so silent frames still advance the counts.
    if (faults_.silent || dropped)
        return {"", header + ": silent"};
    if (*kind != 0)
        return refuse(header, "unknown memory kind");
    if (*length == 0 || *length > max_frame_data)
        return refuse(header, "bad length");
    // The subtraction keeps address + length from overflowing; the first test keeps it from going
    // below zero.
    if (*address >= memory_size || *length > memory_size - *address)
        return refuse(header, "outside memory");
    if (*command == 0x02)
        return handle_write(frame, *address, *length, header);
    if (*command == 0x03)
        return handle_read(frame, *address, *length, header);
    return refuse(header, "unknown command");
}

BootDevice::Reply BootDevice::handle_write(std::string_view frame, std::uint32_t address, std::uint32_t length,
                                           const std::string& header)
{
    // A write has the header, two characters per data byte and two for the checksum: length 2
    // needs 14 + 4 + 2 = 20.
    if (frame.size() != 14 + 2 * std::size_t{length} + 2)
        return refuse(header, "frame length does not match");
    std::vector<std::uint8_t> data(length);
    std::uint8_t running = 0;
    for (std::uint32_t i = 0; i < length; ++i) {
        const auto byte = hex_field(frame.substr(14 + 2 * std::size_t{i}, 2));
        if (!byte)
            return refuse(header, "bad hex in data");
        data[i] = static_cast<std::uint8_t>(*byte);
        // The checksum is the XOR of all data bytes: 0x12 and 0x34 give 0x26.
        running ^= data[i];
    }
    const auto checksum = hex_field(frame.substr(14 + 2 * std::size_t{length}, 2));
    if (!checksum)
        return refuse(header, "bad hex in checksum");
    if (*checksum != running)
        return refuse(header, "bad checksum");
    // When any_matches reports the current write count, the frame is refused and the memory stays
    // untouched.
    if (any_matches(faults_.no_ack, write_frames_))
        return refuse(header, "--no-ack");
    // Memory changes only after every check has passed.
    std::copy(data.begin(), data.end(), memory_.begin() + address);
    return {std::string(acknowledgement), header + ": stored"};
}

BootDevice::Reply BootDevice::handle_read(std::string_view frame, std::uint32_t address, std::uint32_t length,
                                          const std::string& header)
{
    // A read frame is the header alone.
    if (frame.size() != 14)
        return refuse(header, "frame length does not match");
    std::string answer;
    answer.reserve(2 * std::size_t{length} + 2);
    std::uint8_t running = 0;
    bool flipped = false;
    // The earlier bound check keeps address + length within memory_size, so this cannot overflow.
    for (std::uint32_t a = address; a < address + length; ++a) {
        std::uint8_t byte = memory_[a];
        // flips holds memory addresses whose low bit is inverted in the answer only; the checksum
        // covers the changed byte, so it still agrees.
        if (std::find(faults_.flips.begin(), faults_.flips.end(), a) != faults_.flips.end()) {
            byte ^= 0x01;
            flipped = true;
        }
        append_hex(answer, byte);
        running ^= byte;
    }
    std::string verdict = flipped ? "answered with a changed bit" : "answered";
    // Inverts every bit of the checksum, so the sender sees a mismatch.
    if (any_matches(faults_.bad_checksum, read_frames_)) {
        running ^= 0xFF;
        verdict += ", bad checksum";
    }
    // The answer is the data's hex followed by the checksum's hex, without a carriage return.
    append_hex(answer, running);
    return {answer, header + ": " + verdict};
}
