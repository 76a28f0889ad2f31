/*
 * Makes a fresh folder under the temporary folder for a test, and removes it with everything
 * inside when the object goes. The free functions read, write and list files by UTF-8 paths that
 * tests build with operator/.
 */
#include "tests/support/temp_dir.h"

#include "platform/app_dir.h"
#include "platform/folder_moves.h"
#include "platform/private_folder.h"
#include "platform/utf8_path.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

TempDir::TempDir()
{
    try {
        path_ = make_unique_folder(join_path(temporary_folder(), "brevolt-test-XXXXXX"));
    } catch (const std::system_error& e) {
        // Callers see one exception type, std::runtime_error, whatever kept the folder from being
        // made.
        throw std::runtime_error(std::string("cannot make a temporary folder: ") + e.what());
    }
}

// The name may use '/' between its parts, and each one becomes the platform's separator, so "a/b"
// is joined as a\b on Windows.
std::string TempDir::operator/(const std::string& name) const { return join_path(path_, native_path(name)); }

TempDir::~TempDir()
{
    namespace fs = std::filesystem;
    // Every failure goes into ec, so the destructor never throws; an error while walking ends the
    // loop, and the removal is still tried.
    std::error_code ec;
    const fs::path root = utf8_path(path_);
    // Tests may leave read-only folders behind; make them writable so they can go.
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_directory(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        else // on Windows a read-only file cannot be removed
            fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
    }
    // The root is not among the entries walked, so it is made writable here.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
}

std::string native_path(std::string path)
{
    std::replace(path.begin(), path.end(), '/', native_path_separator());
    return path;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(utf8_path(path), std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    // Binary mode keeps the bytes as stored, with no line-end translation.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(utf8_path(path), std::ios::binary | std::ios::trunc);
    if (!out)
        throw std::runtime_error("cannot write " + path);
    out << bytes;
}

bool file_exists(const std::string& path) { return std::filesystem::exists(utf8_path(path)); }

std::vector<std::string> names_in(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(utf8_path(folder)))
        names.push_back(path_utf8(e.path().filename()));
    // The names are sorted, so a listing compares equal whatever order the directory gives.
    std::sort(names.begin(), names.end());
    return names;
}
