/*
 * Opens a log the user names, then adds records to it. The constructor refuses links, folders and
 * other entries, and any input of the run whose file identity matches, so another path to the same
 * file is caught too. It then reads the existing file once to learn whether it ends in the middle
 * of a line. append puts a newline first when it does, writes the record and syncs it before
 * returning.
 */
#include "platform/appended_file.h"

#include "platform/descriptor_io.h"
#include "platform/entry_status.h"
#include "platform/error_text.h"
#include "platform/regular_file.h"

#include <cerrno>
#include <system_error>

AppendedFile::AppendedFile(const std::string& path, const std::vector<OutputFile::Input>& inputs) : path_(path)
{
    const EntryStatus there = entry_status(path);
    switch (there.kind) {
    case EntryStatus::Kind::Missing:
    case EntryStatus::Kind::Regular: break;
    case EntryStatus::Kind::Link:
        throw OutputFile::Refused("is a symbolic link; the output is written only as a regular file or under a new "
                                  "name");
    case EntryStatus::Kind::Folder:
    case EntryStatus::Kind::Other: throw OutputFile::Refused("is " + there.what + ", not a regular file");
    case EntryStatus::Kind::Unknown: throw OutputFile::Refused("cannot be looked at: " + there.what);
    }
    if (there.kind == EntryStatus::Kind::Regular)
        for (const OutputFile::Input& input : inputs)
            if (file_identity(input.path) == there.identity)
                throw OutputFile::Refused("is " + input.what + " " + input.path + " of this run");
    try {
        fd_ = open_for_appending(path);
    } catch (const std::system_error& e) {
        // The refusal carries the system's reason for the error code, as text.
        throw OutputFile::Refused("cannot be written there: " + error_text(e.code().value()));
    }
    // A record cut by a power failure or a kill stays as it is, but the next one begins a line
    // of its own, so that the records after it can be read.
    try {
        RegularFileReader reader(path);
        char chunk[65536];
        // Starts as '\n', so an empty or new file counts as ending a line and gets no newline
        // before its first record.
        char last = '\n';
        for (std::size_t got; (got = reader.read(chunk, sizeof chunk)) > 0;)
            last = chunk[got - 1];
        cut_line_ = last != '\n';
    } catch (const FileReadError& e) {
        throw OutputFile::Refused("cannot be read back: " + e.why());
    }
}

void AppendedFile::append(std::string_view bytes)
{
    std::string text;
    if (cut_line_)
        text += '\n';
    text.append(bytes);
    // cut_line_ is cleared only after both the write and the sync succeed, so after a failure the
    // next append still starts with a newline.
    if (!write_all(fd_.get(), text.data(), text.size()) || !sync_to_disk(fd_.get()))
        throw std::system_error(errno, system_errors(), path_);
    cut_line_ = false;
}
