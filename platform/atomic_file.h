#pragma once

#include "platform/descriptor.h"

#include <optional>
#include <string>
#include <string_view>

// A file replaced whole, written in pieces: the pieces go to a temporary file beside the path,
// which commit() renames over the path, so that readers see the old content or the new one,
// never a cut file. The temporary file has no name until it is complete (where the file system
// allows it), so a save killed on the way leaves nothing behind; one dropped without commit()
// is removed and the old file stays. A save killed in the moment between naming the temporary
// and renaming it leaves it beside the path; the next save of that path removes it. Every step
// raises std::system_error naming the path.
class FileReplacement {
public:
    explicit FileReplacement(std::string path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Takes room for this many bytes on the disk now, so that a full disk is known before the
    // content is; the file still holds only what is written.
    void reserve(std::size_t bytes);
    void write(std::string_view bytes);
    // Flushes the content to the disk and puts it in place; nothing may be written after it.
    void commit();
    // As commit(), but only when nothing stands at the path by then: never replaces anything
    // (std::system_error with EEXIST when something does).
    void commit_as_new();

private:
    [[noreturn]] void abandon(int err);
    void finish_content();

    // The content's own permissions, once it is in place.
    void settle_mode(const Descriptor& placed) const;

    std::string path_;
    Descriptor fd_;
    std::string name_; // the temporary file's name; empty while it has none
    bool unnamed_ = false;
    unsigned mode_ = 0; // the permissions the file gets
    bool marked_ = false; // whether the temporary carries the mark of an unfinished save
    std::size_t written_ = 0;
    std::size_t reserved_ = 0;
};

// The whole content at once, as a FileReplacement.
void replace_file_contents(const std::string& path, std::string_view bytes);

// Why the file at path cannot be replaced now, as the end of a sentence that starts with the
// path ("is read-only: ..."); nothing when it can, or when nothing stands there. Windows keeps a
// read-only file, and one another program holds open without letting it go, from being replaced;
// on Linux a file's own permissions do not keep it from being replaced (its folder decides, and
// FileReplacement, which makes its temporary file there, finds that out), so nothing refuses it.
std::optional<std::string> replacement_refused(const std::string& path);
