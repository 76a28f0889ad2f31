#pragma once

#include "project/comm_params.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The names ParGen.xml gives its root and its comment; its elements are those of
// Comm_Param_Table (project/comm_param_table.h), in the table's order.
namespace par_gen_xml {
inline constexpr std::string_view Root = "Par_Gen";
// Written after the root on every save, never read.
inline constexpr std::string_view Version_Comment = "SW_VERSION = 1.001";
} // namespace par_gen_xml

// The parameters stored in the file, element by element: a file that does not exist gives the
// defaults;
// an element that is absent or holds no readable text gives its default, an element with no
// content at all an empty edit; a list index that is no integer text or lies outside its list
// gives the default index, so a save never stores an index that selects nothing.
// Raises XmlError (naming the file) when the file is there but cannot be read (not a regular
// file, a link that leads nowhere, no permission) or is not well-formed.
CommParams read_par_gen_file(const std::string& path);

// A list index in the file that selects no item of its list: the dialog shows the default item
// instead (and saves that), while the image builder stores the number as written.
struct UnlistedIndex {
    std::string_view name; // the parameter's, as the user reads it
    std::string value; // the element's text
    std::size_t item_count;
    bool operator==(const UnlistedIndex&) const = default;
};

struct ParGenContents {
    CommParams params;
    std::vector<UnlistedIndex> unlisted; // in file order
    // When the file starts with something other than its root, so that none of it is read:
    // what to tell the user, naming the file.
    std::optional<std::string> unread;
};

// read_par_gen_file, also telling the list indexes it replaced with their defaults.
ParGenContents read_par_gen_file_checked(const std::string& path);

// Rewrites the file whole: the root, an element for each parameter, then the version comment.
// Raises std::system_error naming the file when it cannot be written.
void write_par_gen_file(const std::string& path, const CommParams& params);
