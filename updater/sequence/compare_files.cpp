#include "compare_files.h"

#include <cstdio>
#include <fstream>

bool Compare_Files(const std::string& source, const std::string& read_back)
{
    bool equal = true;
    {
        std::ifstream src(source, std::ios::binary);
        std::ifstream back(read_back, std::ios::binary);
        if (!src || !back) {
            equal = false;
        } else {
            char a[200];
            char b[200];
            while (equal) {
                src.read(a, sizeof a);
                const auto n = src.gcount();
                if (n <= 0)
                    break;
                back.read(b, n);
                if (back.gcount() != n) {
                    equal = false;
                    break;
                }
                for (std::streamsize i = 0; i < n; ++i) {
                    if (a[i] != b[i]) {
                        equal = false;
                        break;
                    }
                }
            }
        }
    }
    std::remove(read_back.c_str());
    return equal;
}
