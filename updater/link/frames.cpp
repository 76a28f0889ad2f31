/*
 * Builds and parses the boot loader's ASCII frames. Every frame starts with a 14-digit header:
 * kind 2, address 6, command 2, length 4. A command frame ends there with CR. A data frame adds
 * two digits per data byte, then their exclusive-or as two digits, then CR. Decoding a data answer
 * reverses the digit pairs and compares the result with the trailing checksum.
 */
#include "updater/link/frames.h"

namespace {

constexpr char upper_digits[] = "0123456789ABCDEF";

// Value of an upper-case hex digit, or -1.
int upper_digit_value(std::uint8_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The checksum digits may come in either case.
int any_case_digit_value(std::uint8_t c)
{
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return upper_digit_value(c);
}

void put_header(std::uint8_t* out, std::uint8_t kind, std::uint32_t address, std::uint8_t command, std::uint32_t length)
{
    put_hex_field(out, kind, 2);
    put_hex_field(out + 2, address, 6);
    put_hex_field(out + 8, command, 2);
    put_hex_field(out + 10, length, 4);
}

} // namespace

// Fills from the rightmost digit, one low nibble per step, so bits above the width are dropped.
// For example, 0x1A3 with width 2 gives "A3".
void put_hex_field(std::uint8_t* out, std::uint32_t value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<std::uint8_t>(upper_digits[value & 0xF]);
        value >>= 4;
    }
}

std::size_t build_command_frame(std::uint8_t* out, std::uint8_t kind, std::uint32_t address, std::uint8_t command,
                                std::uint32_t length)
{
    put_header(out, kind, address, command, length);
    out[14] = frame_end;
    return command_frame_size;
}

std::size_t build_data_frame(std::uint8_t* out, std::uint8_t kind, std::uint32_t address, std::uint8_t command,
                             const std::uint8_t* data, std::size_t n)
{
    put_header(out, kind, address, command, static_cast<std::uint32_t>(n));
    std::uint8_t checksum = 0;
    std::uint8_t* p = out + 14;
    // For data {0x12, 0x34} this writes "1234", then checksum 0x12^0x34 = 0x26 as "26", then CR at
    // p[2]. That is 14+4+2+1 = 21 bytes, matching data_frame_size(2).
    for (std::size_t i = 0; i < n; ++i) {
        put_hex_field(p, data[i], 2);
        p += 2;
        checksum ^= data[i];
    }
    put_hex_field(p, checksum, 2);
    p[2] = frame_end;
    return data_frame_size(n);
}

bool is_acknowledgement(const std::uint8_t* answer, std::size_t n)
{
    return n >= 7 && answer[3] == 'O' && answer[4] == '.' && answer[5] == 'K' && answer[6] == '.';
}

bool decode_data_answer(const std::uint8_t* answer, std::size_t n, std::uint8_t* out, std::size_t capacity,
                        std::uint8_t& count)
{
    count = 0;
    if (n < 2)
        return false;
    std::size_t digits = 0;
    std::size_t k = 0;
    std::uint8_t running = 0;
    // Stops before the last two bytes, which hold the checksum. Characters that are not upper-case
    // digits are skipped. A lone trailing digit leaves out[k] half set, but it is neither counted
    // nor added to the checksum. For example, "123426" decodes to 0x12 and 0x34, and 0x26 matches.
    for (std::size_t i = 0; i + 2 < n && k < capacity; ++i) {
        const int d = upper_digit_value(answer[i]);
        if (d < 0)
            continue;
        if (digits % 2 == 0) {
            out[k] = static_cast<std::uint8_t>(d << 4);
        } else {
            out[k] = static_cast<std::uint8_t>(out[k] + d);
            running ^= out[k];
            ++k;
        }
        ++digits;
    }
    count = static_cast<std::uint8_t>(k);
    // The checksum is always taken from the last two bytes, even when capacity ended decoding
    // early.
    const int high = any_case_digit_value(answer[n - 2]);
    const int low = any_case_digit_value(answer[n - 1]);
    if (high < 0 || low < 0)
        return false;
    return ((high << 4) | low) == running;
}
