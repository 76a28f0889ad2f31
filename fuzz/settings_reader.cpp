// The settings reader: any file gives settings, and what it gives, written and read again,
// is the same.
#include "configurator/workspace/settings_file.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const Settings first = read_settings(fuzz::write("Brevolt.xml", fuzz::text(data, size)));
    const std::string again = fuzz::work_dir() + "/again.xml";
    write_settings(again, first);
    const Settings second = read_settings(again);
    fuzz::require(second.Proj_Name == first.Proj_Name && second.Last_IP == first.Last_IP,
                  "settings read back the same");
    return 0;
}
