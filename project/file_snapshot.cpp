#include "project/file_snapshot.h"

#include "platform/regular_file.h"
#include "platform/xml_document.h"

#include <functional>
#include <string_view>
#include <utility>

FileSnapshot::FileSnapshot(std::string path) : path_(std::move(path)), state_(state_of(path_)) {}

bool FileSnapshot::changed() const { return state_of(path_) != state_; }

FileSnapshot::State FileSnapshot::state_of(const std::string& path)
{
    const FileCheck check = check_regular_file(path);
    if (check.missing())
        return {};
    if (!check.regular())
        return {Kind::Unreadable};
    try {
        // No editor reads a larger file; one beyond the bound is compared as unreadable.
        const std::string bytes = read_regular_file(path, Max_Xml_File_Size);
        // The hash is compared only within this run of the program, so std::hash will do.
        return {Kind::Content, bytes.size(), std::hash<std::string_view>{}(bytes)};
    } catch (const FileReadError&) {
        return {Kind::Unreadable};
    }
}

std::string changed_on_disk_question(const std::string& path)
{
    return path + " was changed on disk after this dialog opened it. Overwrite it with what this dialog shows?";
}
