#include "project/file_start.h"

std::optional<std::string> unread_file_note(const std::string& path, const XmlDocument& doc,
                                            std::string_view consequence)
{
    const std::optional<std::string> first = doc.first_top_level_non_element();
    if (!first)
        return std::nullopt;
    // A loaded document has an element: one without is not well-formed.
    return path + ": " + *first + " stands before its root element <" + doc.first_element().name()
        + ">, and the tool reads a file from its first node: " + std::string(consequence);
}
