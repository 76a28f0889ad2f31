#pragma once

#include <string>
#include <vector>

// A fresh folder under the system's temporary folder, removed with everything in it at the
// end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    // name inside the folder, joined as this system writes paths (join_path), its own '/' too
    std::string operator/(const std::string& name) const;

private:
    std::string path_;
};

// The path with its '/' written as this system writes separators ('\\' on Windows), as the
// programs join paths.
std::string native_path(std::string path);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);
// The names of the entries in folder, in name order.
std::vector<std::string> names_in(const std::string& folder);
