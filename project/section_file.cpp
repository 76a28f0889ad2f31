#include "project/section_file.h"

#include "platform/regular_file.h"

const char* program_section_name(int section)
{
    // A failure may carry a number no section has (a read the worker refused for it).
    return section >= 0 && static_cast<std::size_t>(section) < std::size(program_sections)
        ? program_sections[section].name
        : "unknown";
}

SectionFile read_section_file(const std::string& path, int section)
{
    const std::uint32_t room = section_size(program_sections[section]);
    const std::string holds
        = std::string("the ") + program_section_name(section) + " section holds " + std::to_string(room);
    SectionFile file;
    try {
        const std::string text = read_regular_file(path, room);
        if (text.empty())
            file.problem = "is empty";
        else
            file.bytes.emplace(text.begin(), text.end());
    } catch (const FileTooLarge&) {
        // The size it had when it was opened; a file that grew past the section while it was
        // read says no size of its own.
        std::uint64_t size = 0;
        try {
            size = RegularFileReader(path).size();
        } catch (const FileReadError&) {
        }
        file.problem = size > room ? "is " + std::to_string(size) + " bytes; " + holds
                                   : "grew past the section while it was read; " + holds;
    } catch (const FileReadError& e) {
        file.problem = "cannot be read (" + e.why() + ")";
    }
    return file;
}
