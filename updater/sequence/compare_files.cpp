/*
 * Compares a source file with read-back data from a descriptor in 200-byte chunks, counting every
 * differing byte and keeping the first one's offset and both its values. Compare_Files compares
 * only when the read-back path opens as a regular file, then removes that path whatever the
 * result.
 */
#include "updater/sequence/compare_files.h"

#include "platform/descriptor_io.h"
#include "platform/regular_file.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ReadbackComparison compare_readback(const std::string& source, int read_back_fd)
{
    ReadbackComparison result;
    try {
        // A regular file only, opened without waiting: a FIFO in its place differs.
        RegularFileReader src(source);
        char a[200];
        char b[200];
        for (std::uint64_t at = 0;;) {
            const std::size_t n = src.read(a, sizeof a);
            if (n == 0) {
                result.length = at;
                // Equal only when no byte differed; the read-back is read only as far as the
                // source reaches, so any extra bytes in it never count.
                result.equal = result.differing == 0;
                return result;
            }
            const ssize_t got = read_up_to(read_back_fd, b, n, at);
            // A failed read counts as zero bytes, so the whole chunk differs; a short read marks
            // only the missing tail, and device_byte -1 stands for a byte the device did not
            // supply.
            const std::size_t usable = got < 0 ? 0 : static_cast<std::size_t>(got);
            for (std::size_t i = 0; i < n; ++i) {
                if (i < usable && a[i] == b[i])
                    continue;
                if (result.differing++ == 0) {
                    result.offset = at + i;
                    result.file_byte = static_cast<unsigned char>(a[i]);
                    result.device_byte = i < usable ? static_cast<unsigned char>(b[i]) : -1;
                }
            }
            at += n;
        }
    } catch (const FileReadError&) {
        return result;
    }
}

bool Compare_Files(const std::string& source, const std::string& read_back)
{
    bool equal = false;
    // Opened without waiting and only when it is a regular file: a FIFO differs.
    const int fd = ::open(read_back.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        equal = compare_readback(source, fd).equal;
    if (fd >= 0)
        ::close(fd);
    std::remove(read_back.c_str());
    return equal;
}
