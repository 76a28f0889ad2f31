#include "settings_file.h"

#include "xml_document.h"

#include <filesystem>
#include <system_error>

namespace {

// The text at root/outer/inner, or nothing when any step is missing or not plain text.
bool read_value(const XmlNode& root, const char* outer, const char* inner, std::string& into)
{
    if (!root.is_element())
        return false;
    try {
        into = root.child_element(outer).child_element(inner).text();
        return true;
    } catch (const XmlError&) {
        return false;
    }
}

} // namespace

Settings read_settings(const std::string& path)
{
    Settings settings;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        return settings;

    XmlDocument doc;
    try {
        doc.load_file(path);
    } catch (const XmlError&) {
        return settings; // a broken file counts as a missing one
    }
    // The reader does not check the root's name: the first top-level node is the root.
    const XmlNode root = doc.first_top_level();
    if (!read_value(root, "lastproj", "projectname", settings.Proj_Name))
        settings.Proj_Name.clear();
    if (!read_value(root, "lastipadd", "ipaddress", settings.Last_IP))
        settings.Last_IP = "0.0.0.0";
    return settings;
}

void write_settings(const std::string& path, const Settings& settings)
{
    XmlDocument doc;
    XmlNode root = doc.append_root("Conf_Settings");
    root.append_element("lastproj").append_element("projectname").set_text(settings.Proj_Name);
    root.append_element("lastipadd").append_element("ipaddress").set_text(settings.Last_IP);
    doc.save_file(path);
}
