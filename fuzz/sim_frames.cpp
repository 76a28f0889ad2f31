// The simulator's frame parser: any bytes from the line, in any pieces, give replies and never
// a crash; a write never reaches past the memory.
#include "fuzz/fuzz_support.h"
#include "tools/kx73914-sim/boot_device.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    BootDevice device;
    const std::string_view line = fuzz::text(data, size);
    // The first byte cuts the line in two, as the line may deliver it in pieces.
    const std::size_t cut = size ? data[0] % (size + 1) : 0;
    device.receive(line.substr(0, cut));
    device.receive(line.substr(cut));
    fuzz::require(device.memory().size() == BootDevice::memory_size, "the memory keeps its size");
    return 0;
}
