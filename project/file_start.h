#pragma once

#include "platform/xml_document.h"

#include <optional>
#include <string>
#include <string_view>

// A project file that starts with something other than its root element (an XML declaration, a
// DOCTYPE or a comment, as people and other tools write them; the tool never does). The tool
// takes a file's first node for its root, and stored files rely on that, so it reads nothing
// of such a file. What to tell the user about it, naming the file, or nothing when the file
// starts with its root (or is empty). consequence: what reading nothing means for this file.
std::optional<std::string> unread_file_note(const std::string& path, const XmlDocument& doc,
                                            std::string_view consequence);
