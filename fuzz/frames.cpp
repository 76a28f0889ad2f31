// The link's frames: a data frame built from any block decodes back to that block with a good
// checksum, and the answer decoder takes any bytes without reading or writing out of bounds.
#include "updater/link/frames.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 6)
        return 0;
    const std::uint8_t kind = data[0];
    const std::uint32_t address = std::uint32_t{data[1]} << 16 | std::uint32_t{data[2]} << 8 | data[3];
    const std::uint8_t command = data[4];
    const std::size_t capacity = data[5] % (max_frame_data + 1);
    const std::uint8_t* rest = data + 6;
    const std::size_t n = std::min(size - 6, max_frame_data);

    std::vector<std::uint8_t> frame(data_frame_size(n));
    fuzz::require(build_data_frame(frame.data(), kind, address, command, rest, n) == frame.size(), "frame size");
    fuzz::require(frame.back() == frame_end, "a frame ends with a carriage return");
    // After kind, address, command and length come the data digits and the checksum.
    const std::size_t header = 2 + 6 + 2 + 4;
    std::uint8_t block[max_frame_data];
    std::uint8_t count = 0;
    fuzz::require(decode_data_answer(frame.data() + header, frame.size() - header - 1, block, sizeof block, count),
                  "a built frame's checksum holds");
    fuzz::require(count == n && std::memcmp(block, rest, n) == 0, "a built frame decodes back to its block");

    std::uint8_t command_frame[command_frame_size];
    fuzz::require(build_command_frame(command_frame, kind, address, command, static_cast<std::uint32_t>(n))
                      == command_frame_size,
                  "command frame size");

    // Any answer at all, into a buffer exactly as large as the capacity given.
    auto out = std::make_unique<std::uint8_t[]>(capacity + 1);
    decode_data_answer(rest, size - 6, out.get(), capacity, count);
    fuzz::require(count <= capacity, "no more bytes than the capacity");
    is_acknowledgement(rest, size - 6);
    return 0;
}
