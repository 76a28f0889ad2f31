// The ParGen.xml reader: any file gives parameters or an XmlError, and what it gives, written
// and read again, is the same.
#include "fuzz/fuzz_support.h"
#include "platform/xml_document.h"
#include "project/par_gen_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CommParams first;
    try {
        first = read_par_gen_file(fuzz::write("ParGen.xml", fuzz::text(data, size)));
    } catch (const XmlError&) {
        return 0;
    }
    const std::string again = fuzz::work_dir() + "/again.xml";
    write_par_gen_file(again, first);
    fuzz::require(read_par_gen_file(again) == first, "parameters read back the same");
    return 0;
}
