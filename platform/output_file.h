#pragma once

#include "platform/atomic_file.h"
#include "platform/file_identity.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A file the user names for a program's output, such as a report. Its place is checked and
// taken before the work starts, room included, so that every way it can fail is known before
// anything else happens; the content goes in at the end, whole or not at all. It is written
// only as a regular file or under a new name: never through a link, onto a device, a FIFO, a
// socket or a folder, never onto one of the files the run reads, with the permissions the
// umask leaves and no set-id bits. A file that stands there already is replaced only when
// that is allowed. A content that grows while the work goes on (a report, a device at a time)
// is put in place whole each time, so that a run killed meanwhile leaves what it had done.
class OutputFile {
public:
    // A file the run reads, and what it is in words ("the firmware file").
    struct Input {
        std::string path;
        std::string what;
    };
    // Why the output cannot go where it was named, as the end of a sentence that starts with
    // the path: "is a symbolic link", "exists", "cannot be written there: No space left on device".
    class Refused : public std::runtime_error {
    public:
        explicit Refused(const std::string& why, bool taken = false) : std::runtime_error(why), taken_(taken) {}
        // A regular file stands there, and replacing it was not allowed.
        bool taken() const { return taken_; }

    private:
        bool taken_;
    };

    // Raises Refused. room: the bytes the content will most likely need.
    OutputFile(const std::string& path, bool replace, const std::vector<Input>& inputs, std::size_t room);

    // Adds a piece of the content, for output that is made as the work goes (a trace); it is
    // put in place with the rest by commit(). Raises std::system_error naming the path.
    void write(std::string_view piece);
    // Puts the content in place, the last one. Raises std::system_error naming the path.
    void commit(std::string_view content);
    // Puts the content in place now, whole, and takes the room again for the next one, which
    // replaces it; only the file put there last is ever replaced, not one that took its place
    // meanwhile. Raises std::system_error naming the path; when only the room for the next
    // content could not be taken, this one is in place and the next put or commit asks again.
    void put(std::string_view content);

private:
    // Puts what was written and content in place; a failure leaves no file half used.
    void place(std::string_view content);
    void place_now(std::string_view content);
    // The next content's file beside the path, with the room taken.
    void make_room();
    // The size of what stands at the path now, when it is a regular file.
    std::optional<std::uint64_t> size_now() const;

    std::string path_;
    bool replace_ = false;
    std::size_t room_ = 0;
    std::optional<FileReplacement> file_;
    std::uint64_t written_ = 0; // into file_
    // The file put in place last, and its size: a file system may give a removed file's
    // number to the next file made, so the number alone does not tell ours from another.
    std::optional<FileIdentity> placed_;
    std::uint64_t placed_size_ = 0;
};
