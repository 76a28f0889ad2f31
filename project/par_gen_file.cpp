#include "project/par_gen_file.h"

#include "platform/int_text.h"
#include "platform/regular_file.h"
#include "platform/xml_document.h"
#include "project/file_start.h"
#include "project/project_write_place.h"

namespace {

std::string edit_text(const XmlNode& root, std::string_view name, const std::string& fallback)
{
    const XmlNode element = root.child_element(name);
    // An element the user saved with an empty edit has no child at all: show it empty again.
    if (!element.is_none() && element.children().empty())
        return {};
    return element.readable_text().value_or(fallback);
}

int list_index(const XmlNode& root, std::string_view name, std::size_t item_count, int fallback,
               std::vector<UnlistedIndex>& unlisted)
{
    const auto text = root.child_element(name).readable_text();
    if (!text)
        return fallback;
    const auto index = parse_int_text(*text);
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= item_count) {
        unlisted.push_back({name, *text, item_count});
        return fallback;
    }
    return *index;
}

bool box_state(const XmlNode& root, std::string_view name, bool fallback)
{
    const auto text = root.child_element(name).readable_text();
    return text ? *text == "1" : fallback;
}

} // namespace

CommParams read_par_gen_file(const std::string& path) { return read_par_gen_file_checked(path).params; }

ParGenContents read_par_gen_file_checked(const std::string& path)
{
    ParGenContents contents;
    CommParams& params = contents.params;
    // Only a file that is not there gives the defaults silently; one that is there and cannot
    // be read is reported, so a save never overwrites what the user could not see.
    const FileCheck check = check_regular_file(path);
    if (check.missing())
        return contents;
    if (!check.regular())
        throw XmlError(path + ": the file cannot be read: " + check.why);

    XmlDocument doc;
    doc.load_file(path);
    // Whatever comes first is taken as the root; a declaration or comment there leaves every
    // value at its default, and the user is told.
    const XmlNode root = doc.first_top_level();
    contents.unread = unread_file_note(path, doc, "every value is taken at its default");
    namespace x = par_gen_xml;
    params.CANopen_ID = edit_text(root, x::CANopen_ID, params.CANopen_ID);
    params.CANopen_Baud
        = list_index(root, x::CANopen_Baud, CANopen_Baud_Items.size(), params.CANopen_Baud, contents.unlisted);
    params.CANopen_Set_Ope = box_state(root, x::CANopen_Set_Ope, params.CANopen_Set_Ope);
    params.CANopen_Set_Ope_Net = box_state(root, x::CANopen_Set_Ope_Net, params.CANopen_Set_Ope_Net);
    params.CANopen_Delay = edit_text(root, x::CANopen_Delay, params.CANopen_Delay);
    params.CANopen_SDO_TO = edit_text(root, x::CANopen_SDO_TO, params.CANopen_SDO_TO);
    params.Serial_Serial
        = list_index(root, x::Serial_Serial, Serial_Serial_Items.size(), params.Serial_Serial, contents.unlisted);
    params.Serial_Baud
        = list_index(root, x::Serial_Baud, Serial_Baud_Items.size(), params.Serial_Baud, contents.unlisted);
    params.Serial_Par = list_index(root, x::Serial_Par, Serial_Par_Items.size(), params.Serial_Par, contents.unlisted);
    return contents;
}

void write_par_gen_file(const std::string& path, const CommParams& params)
{
    check_project_file_place(path);
    XmlDocument doc;
    XmlNode root = doc.append_root(par_gen_xml::Root);
    doc.append_comment(par_gen_xml::Version_Comment);

    auto add = [&root](std::string_view name, const std::string& text) { root.append_element(name).set_text(text); };
    auto box = [](bool checked) { return std::string(checked ? "1" : "0"); };
    namespace x = par_gen_xml;
    add(x::CANopen_ID, params.CANopen_ID);
    add(x::CANopen_Baud, std::to_string(params.CANopen_Baud));
    add(x::CANopen_Set_Ope, box(params.CANopen_Set_Ope));
    add(x::CANopen_Set_Ope_Net, box(params.CANopen_Set_Ope_Net));
    add(x::CANopen_Delay, params.CANopen_Delay);
    add(x::CANopen_SDO_TO, params.CANopen_SDO_TO);
    add(x::Serial_Serial, std::to_string(params.Serial_Serial));
    add(x::Serial_Baud, std::to_string(params.Serial_Baud));
    add(x::Serial_Par, std::to_string(params.Serial_Par));

    doc.save_file(path);
}
