// The integer text rule: never crashes, and a value it gives reads back the same from its
// decimal form.
#include "platform/int_text.h"
#include "fuzz/fuzz_support.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto value = parse_int_text(fuzz::text(data, size));
    if (value)
        fuzz::require(parse_int_text(std::to_string(*value)) == value, "a value reads back from its decimal form");
    return 0;
}
