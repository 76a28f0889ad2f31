/*
 * Writes the updater's parameter text from UpdaterArguments and reads given arguments back into
 * one by position. Positions 2 to 5 are keywords matched by is_keyword, and positions 1, 6 and 7
 * are taken as they stand.
 */
#include "project/updater_command_line.h"

#include <cstring>

namespace {

// A path in double quotes: the updater takes it whole, blanks and all.
void append_quoted(std::string& line, const std::string& path)
{
    line += '"';
    line += path;
    line += '"';
}

} // namespace

std::string updater_command_text(const UpdaterArguments& a)
{
    std::string p = a.port + " ";
    // A false flag writes NO, which reads back as false because is_keyword compares NO with the
    // position's own keyword and they differ.
    p += a.write_firmware ? "FW " : "NO ";
    p += a.read_firmware ? "FR " : "NO ";
    p += a.write_project ? "PW " : "NO ";
    p += a.read_project ? "PR " : "NO ";
    append_quoted(p, a.firmware_file);
    p += ' ';
    append_quoted(p, a.image_folder);
    return p;
}

bool is_keyword(const std::string& argument, const char* keyword)
{
    // The length is compared first, so "F" or "FWX" never match. Only the argument is folded to
    // upper case, so the keyword must be given in upper case.
    if (argument.size() != std::strlen(keyword))
        return false;
    for (std::size_t i = 0; i < argument.size(); ++i) {
        char c = argument[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (c != keyword[i])
            return false;
    }
    return true;
}

UpdaterArguments read_updater_arguments(const std::vector<std::string>& given)
{
    // An empty argument does not count, as an empty pair of quotes on a command line.
    std::vector<std::string> args;
    for (const auto& a : given) {
        if (!a.empty())
            args.push_back(a);
    }
    // Positions count from 1. A position past the last argument gives an empty string, so a
    // missing keyword reads as false and a missing path as "".
    auto arg = [&](std::size_t n) { return n <= args.size() ? args[n - 1] : std::string(); };

    UpdaterArguments a;
    // count holds every non-empty argument, including any past the seventh that are otherwise
    // ignored.
    a.count = static_cast<int>(args.size());
    a.port = arg(1);
    a.write_firmware = is_keyword(arg(2), "FW");
    a.read_firmware = is_keyword(arg(3), "FR");
    a.write_project = is_keyword(arg(4), "PW");
    a.read_project = is_keyword(arg(5), "PR");
    a.firmware_file = arg(6);
    a.image_folder = arg(7);
    return a;
}
