#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <stdlib.h>
#include <unistd.h>

// What the harnesses share: a folder of their own for the readers that take files, and a check
// that ends the run with a message a finding can be read from.
namespace fuzz {

// A fresh folder under /dev/shm (or /tmp), made once per process and removed at its end.
inline const std::string& work_dir()
{
    static const std::string dir = [] {
        // Memory-backed where it can be: the writers flush every file to the disk.
        char name[] = "/dev/shm/brevolt-fuzz-XXXXXX";
        char fallback[] = "/tmp/brevolt-fuzz-XXXXXX";
        const char* made_name = mkdtemp(name);
        if (!made_name)
            made_name = mkdtemp(fallback);
        if (!made_name)
            std::abort();
        std::string made = made_name;
        static const std::string for_exit = made;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(for_exit, ec);
        });
        return made;
    }();
    return dir;
}

inline std::string write(const std::string& name, std::string_view bytes)
{
    const std::string path = work_dir() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
}

inline void require(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "fuzz check failed: %s\n", what);
        std::abort();
    }
}

inline std::string_view text(const std::uint8_t* data, std::size_t size)
{
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace fuzz
