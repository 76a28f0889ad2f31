/*
 * Reads and writes the two PDO XML files and words the messages about them. read_pdo_file sorts
 * out a missing or unreadable path first, then loads the document and copies up to max_rows root
 * children, each as three attribute texts taken through required_attribute. It also counts every
 * child in entries, which rows_beyond_grid_question later uses to warn before a save drops rows.
 * Both writers go through the row-by-row overload, whose callback appends one element per row to
 * the streamed document.
 */
#include "project/pdo_file.h"

#include "platform/message_text.h"
#include "platform/regular_file.h"
#include "platform/xml_document.h"
#include "project/file_start.h"
#include "project/project_write_place.h"

// Any direction other than Receive gives "TPDO"; PdoDirection has only the two values.
std::string_view pdo_root_name(PdoDirection direction) { return direction == PdoDirection::Receive ? "RPDO" : "TPDO"; }

std::string_view pdo_table_word(PdoDirection direction)
{
    return direction == PdoDirection::Receive ? "receive" : "transmit";
}

std::string pdo_cell_problem_text(PdoDirection direction, const PdoCellProblem& problem)
{
    // Any column other than COB_ID is worded as "Dimension", the only other PdoColumn.
    return std::string(pdo_table_word(direction)) + " row " + std::to_string(problem.row) + ": "
        + (problem.column == PdoColumn::COB_ID ? "COB-ID " : "Dimension ") + quoted_value(problem.value) + " is not "
        + std::string(problem.range);
}

std::string required_attribute(const XmlNode& row, std::string_view name, const std::string& path, std::size_t entry)
{
    auto value = row.attribute(name);
    if (!value)
        throw PdoFileError(path + ": entry " + std::to_string(entry) + " has no " + std::string(name) + " attribute");
    // The text is moved out of the optional rather than copied.
    return std::move(*value);
}

PdoFileContents read_pdo_file(const std::string& path, std::size_t max_rows)
{
    PdoFileContents contents;
    // Only a file that is not there is an empty table; one that cannot be read is reported.
    const FileCheck check = check_regular_file(path);
    // A missing file returns before anything is loaded, so rows stay empty and error stays unset.
    if (check.missing())
        return contents;
    if (!check.regular()) {
        contents.error = path + ": the file cannot be read: " + check.why;
        return contents;
    }

    XmlDocument doc;
    try {
        doc.load_file(path);
        // The note is worked out before any child is read and is kept even when a later step sets
        // error.
        contents.unread = unread_file_note(path, doc, "its table is taken as empty");
        const auto children = doc.first_top_level().children();
        // Counts every child, including those past max_rows, so a save that would drop them can be
        // warned about.
        contents.entries = children.size();
        for (std::size_t i = 0; i < children.size() && i < max_rows; ++i) {
            // Cells are filled one by one, so a row cut by a missing attribute keeps the
            // cells read before it.
            PdoEntry& entry = contents.rows.emplace_back();
            // Entries are numbered from 1 in the message. A missing attribute throws and stops the
            // loop, so later children are not read at all.
            entry.COB_ID = required_attribute(children[i], pdo_xml::COB_ID, path, i + 1);
            entry.Dimension = required_attribute(children[i], pdo_xml::Dimension, path, i + 1);
            entry.Mnemonic = required_attribute(children[i], pdo_xml::Mnemonic, path, i + 1);
        }
    } catch (const XmlError& e) {
        // Only XmlError and PdoFileError are turned into the error text; rows read before the
        // throw stay in contents.
        contents.error = e.what();
    } catch (const PdoFileError& e) {
        contents.error = e.what();
    }
    return contents;
}

std::optional<std::string> rows_beyond_grid_question(const std::string& path, std::size_t file_entries)
{
    if (file_entries <= Pdo_Grid_Rows)
        return std::nullopt;
    // For example, 11 entries give lost = 1, so the question reads "the last one, row 11 of the
    // file".
    const std::size_t lost = file_entries - Pdo_Grid_Rows;
    return path + " holds " + std::to_string(file_entries) + " rows, but this window shows and keeps only the first "
        + std::to_string(Pdo_Grid_Rows) + ": saving loses "
        + (lost == 1 ? "the last one, " : "the other " + std::to_string(lost) + ", ")
        + row_range(Pdo_Grid_Rows + 1, file_entries) + " of the file. Save anyway?";
}

void write_pdo_file(const std::string& path, PdoDirection direction, std::span<const PdoEntry> table)
{
    // The lambda holds the span, a view, and copies entry i on each call.
    write_pdo_file(path, direction, table.size(), [table](std::size_t i) { return table[i]; });
}

void write_pdo_file(const std::string& path, PdoDirection direction, std::size_t rows,
                    const std::function<PdoEntry(std::size_t)>& row)
{
    // The place is checked before the save begins.
    check_project_file_place(path);
    // row(i) is called once per element, and the attributes are set in the order the header
    // promises: COB-ID, Dimension, Mnemonic.
    save_streamed_document(path, pdo_root_name(direction), rows, [&row](XmlNode& root, std::size_t i) {
        const PdoEntry entry = row(i);
        XmlNode element = root.append_element(pdo_xml::Row);
        element.set_attribute(pdo_xml::COB_ID, entry.COB_ID);
        element.set_attribute(pdo_xml::Dimension, entry.Dimension);
        element.set_attribute(pdo_xml::Mnemonic, entry.Mnemonic);
    });
}
