#include "updater/sequence/compare_files.h"

#include "platform/regular_file.h"

#include <algorithm>
#include <cstdio>

namespace {

bool same_bytes(const std::string& source, const std::string& read_back)
{
    try {
        // Regular files only, opened without waiting: a FIFO put in either place differs.
        RegularFileReader src(source);
        RegularFileReader back(read_back);
        char a[200];
        char b[200];
        for (;;) {
            const std::size_t n = src.read(a, sizeof a);
            if (n == 0)
                return true;
            if (back.read(b, n) != n || !std::equal(a, a + n, b))
                return false;
        }
    } catch (const FileReadError&) {
        return false;
    }
}

} // namespace

bool Compare_Files(const std::string& source, const std::string& read_back)
{
    const bool equal = same_bytes(source, read_back);
    std::remove(read_back.c_str());
    return equal;
}
