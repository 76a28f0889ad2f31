// The image decoder: any bytes are decoded or refused as damaged, and what it accepts is
// consistent with its own header.
#include "fuzz/fuzz_support.h"
#include "project/bank_image_format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const BankImageContents c = decode_bank_image({data, size});
        fuzz::require(c.RPDO_Offset == bank_format::Header_Size, "receive entries follow the header");
        fuzz::require(c.TPDO_Offset == c.RPDO_Offset + bank_format::Entry_Size * c.receive.size(), "receive count");
        fuzz::require(c.Param_Offset == c.TPDO_Offset + bank_format::Entry_Size * c.transmit.size(), "transmit count");
        fuzz::require(size == c.Param_Offset + (c.params ? bank_format::Param_Block_Size : 0), "length");
    } catch (const BankImageDamaged&) {
    }
    return 0;
}
