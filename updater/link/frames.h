#pragma once

#include <cstddef>
#include <cstdint>

// The boot loader's ASCII frames: fixed-width upper-case hex fields, an exclusive-or checksum
// over the data bytes, a carriage return at the end.

inline constexpr std::uint8_t command_write_block = 0x02;
inline constexpr std::uint8_t command_read_block = 0x03;
inline constexpr std::uint8_t frame_end = 0x0D;

// kind (2) + address (6) + command (2) + length (4) + CR
inline constexpr std::size_t command_frame_size = 15;
// The device's memory is moved in blocks of this many bytes, one frame each.
inline constexpr std::uint32_t block_size = 128;
// The most data one frame carries: one block.
inline constexpr std::size_t max_frame_data = block_size;
inline constexpr std::size_t data_frame_size(std::size_t n) { return 2 * n + 17; }
inline constexpr std::size_t max_frame_size = data_frame_size(max_frame_data);

// Writes the low `width` hex digits of value, most significant first, upper case.
void put_hex_field(std::uint8_t* out, std::uint32_t value, int width);

// The 15-byte command frame; returns its size.
std::size_t build_command_frame(std::uint8_t* out, std::uint8_t kind, std::uint32_t address, std::uint8_t command,
                                std::uint32_t length);

// The data frame for n bytes (n at most max_frame_data) into out, which holds
// data_frame_size(n) bytes; returns its size.
std::size_t build_data_frame(std::uint8_t* out, std::uint8_t kind, std::uint32_t address, std::uint8_t command,
                             const std::uint8_t* data, std::size_t n);

// An acknowledgement carries "O.K." at positions 3 to 6; nothing else is examined.
bool is_acknowledgement(const std::uint8_t* answer, std::size_t n);

// Decodes a data answer of n bytes: hex digit pairs (upper case; anything else is skipped)
// followed by the two checksum digits (either case) as its last two bytes. Fills at most
// `capacity` bytes of out; digits beyond that are ignored. `count` gets the number of whole
// bytes decoded. True when the checksum matches the exclusive-or of the decoded bytes.
bool decode_data_answer(const std::uint8_t* answer, std::size_t n, std::uint8_t* out, std::size_t capacity,
                        std::uint8_t& count);
