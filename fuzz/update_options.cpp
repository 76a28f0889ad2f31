// The updater's options: arguments cut at NUL bytes; never crashes, and the mode follows the
// writes asked.
#include "updater/sequence/update_options.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> args(1);
    for (const char c : fuzz::text(data, size)) {
        if (c == '\0')
            args.emplace_back();
        else
            args.back() += c;
    }
    const UpdateOptions o = read_update_options(args);
    if (o.mode == UpdateOptions::Mode::Automatic)
        fuzz::require(o.PFirm || o.PProj, "automatic mode only when a write is asked");
    return 0;
}
