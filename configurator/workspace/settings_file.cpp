#include "configurator/workspace/settings_file.h"

#include "platform/regular_file.h"
#include "platform/xml_document.h"

#include <optional>

namespace {

// The text at root/outer/inner, or nothing when any step is missing or not plain text.
std::optional<std::string> read_value(const XmlNode& root, const char* outer, const char* inner)
{
    if (!root.is_element())
        return std::nullopt;
    return root.child_element(outer).child_element(inner).readable_text();
}

} // namespace

Settings read_settings(const std::string& path)
{
    Settings settings;
    // Never opened unless it is a regular file, so a FIFO cannot hold the start-up.
    if (!check_regular_file(path).regular())
        return settings;

    XmlDocument doc;
    try {
        doc.load_file(path);
    } catch (const XmlError&) {
        return settings; // a broken file counts as a missing one
    }
    // The reader does not check the root's name: the first top-level node is the root.
    const XmlNode root = doc.first_top_level();
    settings.Proj_Name = read_value(root, "lastproj", "projectname").value_or("");
    settings.Last_IP = read_value(root, "lastipadd", "ipaddress").value_or("0.0.0.0");
    return settings;
}

std::optional<std::string> settings_file_problem(const std::string& path)
{
    const FileCheck check = check_regular_file(path);
    if (check.missing())
        return std::nullopt;
    if (!check.regular())
        return path + ": the file cannot be read: " + check.why;
    // A regular file may still refuse to be read: another program holds it open without sharing
    // (Windows), or this user may not read it.
    try {
        RegularFileReader opened(path);
    } catch (const FileReadError& e) {
        return path + ": the file cannot be read: " + e.why();
    }
    return std::nullopt;
}

void write_settings(const std::string& path, const Settings& settings)
{
    XmlDocument doc;
    XmlNode root = doc.append_root("Conf_Settings");
    root.append_element("lastproj").append_element("projectname").set_text(settings.Proj_Name);
    root.append_element("lastipadd").append_element("ipaddress").set_text(settings.Last_IP);
    doc.save_file(path);
}
