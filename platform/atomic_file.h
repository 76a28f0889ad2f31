#pragma once

#include <string>
#include <string_view>

// A file replaced whole, written in pieces: the pieces go to a temporary file beside the path,
// which commit() renames over the path, so that readers see the old content or the new one,
// never a cut file. The temporary file has no name until it is complete (where the file system
// allows it), so a save killed on the way leaves nothing behind; one dropped without commit()
// is removed and the old file stays. Every step raises std::system_error naming the path.
class FileReplacement {
public:
    explicit FileReplacement(std::string path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    void write(std::string_view bytes);
    // Flushes the content to the disk and puts it in place; nothing may be written after it.
    void commit();

private:
    [[noreturn]] void abandon(int err);

    std::string path_;
    int fd_ = -1;
    std::string name_; // the temporary file's name; empty while it has none
    bool unnamed_ = false;
};

// The whole content at once, as a FileReplacement.
void replace_file_contents(const std::string& path, std::string_view bytes);
