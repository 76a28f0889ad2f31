#include "platform/private_folder.h"

#include "platform/folder_moves.h"
#include "platform/utf8_path.h"
#include "platform/win32/handle_descriptor.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_error.h"

#include <chrono>
#include <filesystem>
#include <system_error>
#include <vector>

// A folder is held by a lock file inside it, open without sharing for as long as the folder is
// in use: while it is held nobody can remove it, and a folder whose lock file can be removed
// belongs to no living process. The user's temporary folder is the user's own on Windows.

namespace fs = std::filesystem;

namespace {

// Long enough for a new folder to get its lock file; short beside any run.
constexpr std::chrono::seconds lock_grace{10};

const std::string lock_name = "lock";

// Whether name is prefix-XXXXXX, as make_unique_folder makes it.
bool of_kind(const std::string& name, const std::string& prefix)
{
    return name.size() == prefix.size() + 7 && name.compare(0, prefix.size() + 1, prefix + "-") == 0;
}

} // namespace

int remove_abandoned_folders(const std::string& parent, const std::string& prefix)
{
    std::error_code ec;
    std::vector<fs::path> candidates;
    for (fs::directory_iterator it(utf8_path(parent), ec), end; !ec && it != end; it.increment(ec))
        if (of_kind(path_utf8(it->path().filename()), prefix) && it->is_directory(ec))
            candidates.push_back(it->path());

    int removed = 0;
    const auto now = fs::file_time_type::clock::now();
    for (const fs::path& folder : candidates) {
        const std::wstring lock = (folder / lock_name).wstring();
        // A lock file held by its process cannot be removed; a folder that never got one is
        // left alone while it is new.
        const bool unheld = DeleteFileW(lock.c_str())
            || (GetLastError() == ERROR_FILE_NOT_FOUND && now - fs::last_write_time(folder, ec) > lock_grace && !ec);
        if (unheld && fs::remove_all(folder, ec) > 0 && !ec)
            ++removed;
    }
    return removed;
}

std::string temporary_folder()
{
    std::wstring folder(MAX_PATH + 1, L'\0');
    const DWORD length = GetTempPathW(static_cast<DWORD>(folder.size()), folder.data());
    if (length == 0 || length > folder.size())
        return ".";
    folder.resize(length);
    while (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/'))
        folder.pop_back();
    return utf8_from_wide(folder);
}

PrivateFolder::PrivateFolder(const std::string& parent, const std::string& prefix)
{
    remove_abandoned_folders(parent, prefix);
    std::string made;
    try {
        made = make_unique_folder(parent + "\\" + prefix + "-XXXXXX");
    } catch (const std::system_error& e) {
        throw std::system_error(e.code(), parent);
    }
    // Removed by Windows when the handle closes, whichever way the process ends.
    const HANDLE lock = CreateFileW(wide_from_utf8(made + "\\" + lock_name).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
        const DWORD err = GetLastError();
        RemoveDirectoryW(wide_from_utf8(made).c_str());
        fail_win32(err, parent);
    }
    lock_ = descriptor_from_handle(lock, false);
    path_ = made;
}

PrivateFolder::~PrivateFolder()
{
    lock_.reset();
    std::error_code ec;
    fs::remove_all(utf8_path(path_), ec);
}
