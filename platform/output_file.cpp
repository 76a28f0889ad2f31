#include "platform/output_file.h"

#include "platform/app_dir.h"
#include "platform/entry_status.h"
#include "platform/error_text.h"
#include "platform/file_name_rules.h"
#include "platform/regular_file.h"

#include <cerrno>
#include <system_error>

namespace {

std::string reason(const std::system_error& e) { return error_text(e.code().value()); }

// The file's own name: after its last folder, and after a drive's letter ("C:report.json"), which
// only Windows's rules of a name look at.
std::string file_name_of(const std::string& path)
{
    const auto slash = last_path_separator(path);
    if (slash != std::string::npos)
        return path.substr(slash + 1);
    return path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
}

} // namespace

OutputFile::OutputFile(const std::string& path, bool replace, const std::vector<Input>& inputs, std::size_t room)
    : path_(path), replace_(replace), room_(room)
{
    const EntryStatus there = entry_status(path);
    // A name the system would change, or take for a device that does not answer as one
    // (Windows's con.json, report.json.), is never written: what would end up where is not what
    // was named. A folder, a link or a device that stands there is told as what it is.
    const bool shown_as_what_it_is = there.kind == EntryStatus::Kind::Link || there.kind == EntryStatus::Kind::Folder
        || there.kind == EntryStatus::Kind::Other;
    if (auto rule = folder_name_rule_broken(file_name_of(path)); rule && !shown_as_what_it_is)
        throw Refused("cannot be written: " + rule->replace(0, 6, "the name of a file"));
    switch (there.kind) {
    case EntryStatus::Kind::Missing: break;
    case EntryStatus::Kind::Link:
        throw Refused("is a symbolic link; the output is written only as a regular file or under a new name");
    case EntryStatus::Kind::Folder:
    case EntryStatus::Kind::Other: throw Refused("is " + there.what + ", not a regular file");
    case EntryStatus::Kind::Unknown: throw Refused("cannot be looked at: " + there.what);
    case EntryStatus::Kind::Regular:
        for (const Input& input : inputs)
            if (file_identity(input.path) == there.identity)
                throw Refused("is " + input.what + " " + input.path + " of this run");
        // Known now rather than once the work is done, whether replacing was allowed or not.
        if (const auto refused = replacement_refused(path))
            throw Refused(*refused);
        if (!replace)
            throw Refused("exists already", true);
        break;
    }
    // A folder that is not there, or is no folder, refuses the file made in it.
    try {
        file_.emplace(path);
        file_->reserve(room);
    } catch (const std::system_error& e) {
        file_.reset();
        throw Refused("cannot be written there: " + reason(e));
    }
}

void OutputFile::write(std::string_view piece)
{
    // The file for this content could not be made, or a write or a placing failed before: it is
    // made again, so that a later content may still be put in place.
    if (!file_)
        make_room();
    try {
        file_->write(piece);
    } catch (...) {
        file_.reset();
        throw;
    }
    written_ += piece.size();
}

void OutputFile::place(std::string_view content)
{
    try {
        place_now(content);
    } catch (...) {
        file_.reset(); // what it had written is gone with it
        throw;
    }
}

void OutputFile::place_now(std::string_view content)
{
    write(content);
    if (!replace_ && !placed_) {
        file_->commit_as_new();
    } else {
        // What stands there now must still be a regular file (or nothing, the first time) to be
        // replaced; after the first content, the very file put there.
        const EntryStatus now = entry_status(path_);
        const bool ours = placed_
            ? now.kind == EntryStatus::Kind::Regular && now.identity == *placed_ && size_now() == placed_size_
            : now.kind == EntryStatus::Kind::Regular || now.kind == EntryStatus::Kind::Missing;
        if (!ours)
            throw std::system_error(EEXIST, system_errors(), path_);
        file_->commit();
    }
    file_.reset();
    const EntryStatus placed = entry_status(path_);
    placed_ = placed.kind == EntryStatus::Kind::Regular ? std::optional(placed.identity) : std::nullopt;
    placed_size_ = written_;
    if (!placed_)
        throw std::system_error(ENOENT, system_errors(), path_);
}

std::optional<std::uint64_t> OutputFile::size_now() const
{
    try {
        return RegularFileReader(path_).size();
    } catch (const FileReadError&) {
        return std::nullopt;
    }
}

void OutputFile::commit(std::string_view content) { place(content); }

void OutputFile::put(std::string_view content)
{
    place(content);
    make_room();
}

void OutputFile::make_room()
{
    written_ = 0;
    file_.emplace(path_);
    try {
        file_->reserve(room_);
    } catch (...) {
        file_.reset();
        throw;
    }
}
