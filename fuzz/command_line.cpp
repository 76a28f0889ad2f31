// The command-line splitter: never crashes, drops every quote, and an argument list joined
// with quotes splits back into the same list.
#include "platform/command_line.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto args = split_command_line(fuzz::text(data, size));
    std::string joined;
    for (const std::string& a : args) {
        fuzz::require(a.find('"') == std::string::npos, "quotes are dropped");
        joined += (joined.empty() ? "\"" : " \"") + a + "\"";
    }
    // Quoting keeps separators inside; an empty argument may vanish, so compare without them.
    std::vector<std::string> nonempty;
    for (const std::string& a : args)
        if (!a.empty())
            nonempty.push_back(a);
    std::vector<std::string> again;
    for (const std::string& a : split_command_line(joined))
        if (!a.empty())
            again.push_back(a);
    fuzz::require(again == nonempty, "quoted arguments split back the same");
    return 0;
}
