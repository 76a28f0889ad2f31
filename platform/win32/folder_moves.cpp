/*
 * Folder and name tests and moves through the wide Windows calls.
 */
#include "platform/folder_moves.h"

#include "platform/random_name.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

#include <cerrno>
#include <system_error>

#include <windows.h>

bool entry_exists(const std::string& path)
{
    if (GetFileAttributesW(wide_from_utf8(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD err = GetLastError();
    if (err == ERROR_FILE_NOT_FOUND || err == ERROR_PATH_NOT_FOUND)
        return false;
    // Errors other than a missing file or path are passed to fail_win32 with the path, not
    // answered false.
    fail_win32(err, path);
}

bool is_folder(const std::string& path)
{
    // Any lookup failure, missing or not, answers false.
    const DWORD attributes = GetFileAttributesW(wide_from_utf8(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::string make_unique_folder(std::string pattern)
{
    // Drops the pattern's last six characters, "p-XXXXXX" giving stem "p-". A pattern shorter than
    // six leaves an empty stem.
    const std::string stem = pattern.substr(0, pattern.size() - std::min<std::size_t>(pattern.size(), 6));
    for (int attempt = 0;; ++attempt) {
        const std::string name = stem + random_letters(6);
        if (CreateDirectoryW(wide_from_utf8(name).c_str(), nullptr))
            return name;
        const DWORD err = GetLastError();
        // Only a name clash is retried, at most 101 tries in all. Any other error ends at once.
        if (err != ERROR_ALREADY_EXISTS || attempt == 100)
            fail_win32(err, pattern);
    }
}

int rename_without_replacing(const std::string& from, const std::string& to)
{
    // Without MOVEFILE_REPLACE_EXISTING a move never replaces what stands at the new name.
    if (MoveFileExW(wide_from_utf8(from).c_str(), wide_from_utf8(to).c_str(), MOVEFILE_WRITE_THROUGH))
        return 0;
    // Returns 0 on success, otherwise an errno value, not -1.
    return errno_from_win32(GetLastError());
}
