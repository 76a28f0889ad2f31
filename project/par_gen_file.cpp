#include "project/par_gen_file.h"

#include "platform/int_text.h"
#include "platform/regular_file.h"
#include "platform/xml_document.h"
#include "project/comm_param_table.h"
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

int list_index(const XmlNode& root, const CommParamRow& row, std::vector<UnlistedIndex>& unlisted)
{
    const auto text = root.child_element(row.element).readable_text();
    if (!text)
        return row.default_value;
    const auto index = parse_int_text(*text);
    if (!index || *index < 0 || static_cast<std::size_t>(*index) >= row.items.size()) {
        unlisted.push_back({row.name, *text, row.items.size()});
        return row.default_value;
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
    for (const CommParamRow& row : Comm_Param_Table) {
        switch (row.kind) {
        case CommParamKind::Number: params.*row.edit = edit_text(root, row.element, params.*row.edit); break;
        case CommParamKind::List: params.*row.index = list_index(root, row, contents.unlisted); break;
        case CommParamKind::Box: params.*row.box = box_state(root, row.element, params.*row.box); break;
        }
    }
    return contents;
}

void write_par_gen_file(const std::string& path, const CommParams& params)
{
    check_project_file_place(path);
    XmlDocument doc;
    XmlNode root = doc.append_root(par_gen_xml::Root);
    doc.append_comment(par_gen_xml::Version_Comment);

    for (const CommParamRow& row : Comm_Param_Table)
        root.append_element(row.element).set_text(comm_param_text(params, row));

    doc.save_file(path);
}
