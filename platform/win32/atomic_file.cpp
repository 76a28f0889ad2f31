#include "platform/atomic_file.h"

#include "platform/error_text.h"
#include "platform/random_name.h"
#include "platform/win32/handle_descriptor.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

#include <cerrno>
#include <system_error>

// A new file beside the target, written, flushed to the disk, then moved over the target in one
// step (MoveFileExW, write-through): a reader sees the old content or the new, never a part.

namespace {

[[noreturn]] void fail(int err, const std::string& path) { throw std::system_error(err, system_errors(), path); }

// The temporary's name: the target's with a random part after it, cut so that the name stays
// within Windows's limit of 255 characters a name.
std::string candidate_name(const std::string& path)
{
    constexpr std::size_t name_limit = 255;
    constexpr std::size_t random_part = 7; // ".XXXXXX"
    const auto slash = path.find_last_of("/\\");
    const std::size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    std::string stem = path;
    // Counted in UTF-16 units, as Windows counts them; a cut never splits a UTF-8 sequence.
    while (wide_from_utf8(std::string_view(stem).substr(name_start)).size() + random_part > name_limit) {
        stem.pop_back();
        while (stem.size() > name_start && (static_cast<unsigned char>(stem.back()) & 0xC0) == 0x80)
            stem.pop_back();
        if (stem.size() > name_start && static_cast<unsigned char>(stem.back()) >= 0xC0)
            stem.pop_back();
    }
    return stem + "." + random_letters(6);
}

bool move_to(HANDLE file, std::uint64_t where)
{
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(where);
    return SetFilePointerEx(file, at, nullptr, FILE_BEGIN) != 0;
}

} // namespace

FileReplacement::FileReplacement(std::string path) : path_(std::move(path))
{
    for (int attempt = 0; !fd_.valid(); ++attempt) {
        std::string name = candidate_name(path_);
        // Nobody else may open it until it has taken the target's place.
        const HANDLE file = CreateFileW(wide_from_utf8(name).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                        CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD err = GetLastError();
            if (err != ERROR_FILE_EXISTS || attempt == 100)
                fail(errno_from_win32(err), path_);
            continue;
        }
        fd_ = descriptor_from_handle(file, false);
        if (!fd_.valid()) {
            DeleteFileW(wide_from_utf8(name).c_str());
            fail(EMFILE, path_);
        }
        name_ = std::move(name);
    }
}

FileReplacement::~FileReplacement()
{
    fd_.reset();
    if (!name_.empty())
        DeleteFileW(wide_from_utf8(name_).c_str());
}

void FileReplacement::abandon(int err)
{
    fd_.reset();
    if (!name_.empty())
        DeleteFileW(wide_from_utf8(name_).c_str());
    name_.clear();
    fail(err, path_);
}

void FileReplacement::reserve(std::size_t bytes)
{
    if (!fd_.valid())
        fail(EBADF, path_);
    if (bytes <= reserved_)
        return;
    // The file made that long and back to where writing goes on: the disk's room is taken now,
    // so a full disk fails here, before anything is written.
    const HANDLE file = handle_of(fd_.get());
    if (!move_to(file, bytes) || !SetEndOfFile(file) || !move_to(file, written_))
        abandon(errno_from_win32(GetLastError()));
    reserved_ = bytes;
}

// The content on the disk, without the room reserved beyond it.
void FileReplacement::finish_content()
{
    if (!fd_.valid())
        fail(EBADF, path_);
    const HANDLE file = handle_of(fd_.get());
    if (reserved_ > written_ && (!move_to(file, written_) || !SetEndOfFile(file)))
        abandon(errno_from_win32(GetLastError()));
    if (!FlushFileBuffers(file))
        abandon(errno_from_win32(GetLastError()));
    if (!fd_.close())
        abandon(errno);
}

void FileReplacement::commit_as_new()
{
    finish_content();
    // Without MOVEFILE_REPLACE_EXISTING the move never replaces what stands at the name.
    if (!MoveFileExW(wide_from_utf8(name_).c_str(), wide_from_utf8(path_).c_str(), MOVEFILE_WRITE_THROUGH))
        abandon(errno_from_win32(GetLastError()));
    name_.clear();
}

void FileReplacement::commit()
{
    finish_content();
    // A read-only file is one the user keeps from being changed: Windows refuses to replace it,
    // and so does this, where the file system would allow it (wine's, a network share's).
    const DWORD there = GetFileAttributesW(wide_from_utf8(path_).c_str());
    // A folder at the path refuses the move as access denied, which would send the user after
    // write access; the reason is the folder, as Linux's rename tells.
    if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_DIRECTORY))
        abandon(EISDIR);
    if (there != INVALID_FILE_ATTRIBUTES && (there & FILE_ATTRIBUTE_READONLY))
        abandon(EACCES);
    // A target that another program holds open refuses the move.
    if (!MoveFileExW(wide_from_utf8(name_).c_str(), wide_from_utf8(path_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        abandon(errno_from_win32(GetLastError()));
    name_.clear();
}

std::optional<std::string> replacement_refused(const std::string& path)
{
    const std::wstring name = wide_from_utf8(path);
    const DWORD there = GetFileAttributesW(name.c_str());
    if (there == INVALID_FILE_ATTRIBUTES)
        return std::nullopt;
    if (there & FILE_ATTRIBUTE_READONLY)
        return "is read-only, and Windows keeps it from being replaced: clear its read-only attribute (attrib -r) or "
               "name another file";
    // What the move over it will ask for; a program that has it open without sharing its deletion
    // refuses that now as it would then.
    const HANDLE file
        = CreateFileW(name.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        CloseHandle(file);
        return std::nullopt;
    }
    const DWORD err = GetLastError();
    if (err == ERROR_SHARING_VIOLATION || err == ERROR_LOCK_VIOLATION)
        return "is held open by another program, which keeps it from being replaced: close it there or name another "
               "file";
    // Any other refusal is left to the move, where the folder's rights may still allow it.
    return std::nullopt;
}
