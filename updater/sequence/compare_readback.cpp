/*
 * Walks the file's bytes once, counting each one the read-back lacks or holds differently, and
 * keeps only the first such offset and its two bytes; extra read-back bytes are ignored.
 */
#include "updater/sequence/compare_readback.h"

ReadbackComparison compare_readback(std::span<const std::uint8_t> file, std::span<const std::uint8_t> read_back)
{
    ReadbackComparison result;
    result.length = file.size();
    for (std::size_t i = 0; i < file.size(); ++i) {
        if (i < read_back.size() && file[i] == read_back[i])
            continue;
        if (result.differing++ == 0) {
            result.offset = i;
            result.file_byte = file[i];
            result.device_byte = i < read_back.size() ? read_back[i] : -1;
        }
    }
    result.equal = result.differing == 0;
    return result;
}
