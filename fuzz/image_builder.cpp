// The image builder: the input is cut at NUL bytes into RPDOs.xml, TPDOs.xml and ParGen.xml
// (fewer parts: the later files do not exist). Every image it builds decodes, with the entries
// and counts the files give.
#include "configurator/image/bank_image_builder.h"
#include "fuzz/fuzz_support.h"
#include "project/bank_image_format.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* names[] = {"RPDOs.xml", "TPDOs.xml", "ParGen.xml"};
    std::string_view rest = fuzz::text(data, size);
    std::string paths[3];
    for (int i = 0; i < 3; ++i) {
        paths[i] = fuzz::work_dir() + "/" + names[i];
        std::remove(paths[i].c_str());
    }
    for (int i = 0; i < 3 && !rest.empty(); ++i) {
        const std::size_t end = rest.find('\0');
        fuzz::write(names[i], rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }

    BankImageBuilder builder;
    try {
        builder.Build_Bank_Image(paths[0], paths[1], paths[2]);
    } catch (const BankBuildError&) {
        return 0;
    }
    const BankImageContents c = decode_bank_image(builder.image()); // raises on a bad image: a finding
    fuzz::require(builder.image().size() <= bank_format::Max_Image_Size, "within the image bound");
    if (c.params) {
        fuzz::require(c.params->RPDO_Count == (c.receive.size() & 0xFF), "receive count");
        fuzz::require(c.params->TPDO_Count == (c.transmit.size() & 0xFF), "transmit count");
    }
    return 0;
}
