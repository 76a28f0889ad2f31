#pragma once

#include <cstddef>
#include <string>

// What an editor's file held when the editor read it, so that its save can tell whether someone
// else (another tool on the same program folder, a script) has written the file since. The
// bytes decide, by a hash: a modification time cannot tell two saves within one second apart.
class FileSnapshot {
public:
    // Takes the file as it is now. Take it before reading the file for the user: a change in
    // between then counts as a change, never the other way round.
    explicit FileSnapshot(std::string path);

    const std::string& path() const { return path_; }

    // True when the file now differs from the snapshot: other bytes, there now and not then or
    // the reverse, readable now and not then or the reverse.
    bool changed() const;

private:
    enum class Kind { Missing, Content, Unreadable };
    struct State {
        Kind kind = Kind::Missing;
        std::size_t size = 0;
        std::size_t hash = 0;
        bool operator==(const State&) const = default;
    };
    static State state_of(const std::string& path);

    std::string path_;
    State state_;
};

// What an editor's OK asks before overwriting a file that changed since the editor read it.
std::string changed_on_disk_question(const std::string& path);
