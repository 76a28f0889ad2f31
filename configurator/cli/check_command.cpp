/*
 * Checks project folders and prints each finding on its own line, as text or as one JSON object.
 * Every operand is first tested to be a folder, so a bad operand stops the run with status 2
 * before anything is checked or printed on out.
 */
#include "configurator/cli/check_command.h"

#include "configurator/cli/image_commands.h"
#include "platform/app_dir.h"
#include "platform/json_text.h"
#include "platform/message_text.h"
#include "platform/utf8_path.h"
#include "project/project_check.h"

#include <filesystem>
#include <ostream>

namespace {

void print_finding(std::ostream& out, const ProjectFinding& f, bool json)
{
    if (json) {
        JsonFields fields;
        fields.text("file", f.file);
        // A finding without a row has row 0; it gets a JSON null so that every object carries the
        // same keys: file, row, kind and message.
        if (f.row != 0)
            fields.integer("row", static_cast<std::int64_t>(f.row));
        else
            fields.null("row");
        out << fields.text("kind", finding_kind_name(f.kind)).text("message", f.message).str() << '\n';
        return;
    }
    out << printable_text(finding_line(f)) << '\n';
}

} // namespace

int check_projects(std::span<const std::string> dirs, bool json, std::ostream& out, std::ostream& err)
{
    for (const std::string& dir : dirs) {
        std::error_code ec;
        // With an error_code, is_directory does not throw: a path that cannot be reached counts as
        // no folder.
        if (!std::filesystem::is_directory(utf8_path(dir), ec)) {
            err << "brevolt-image: " << printable_text(dir) << ": no such project folder\n";
            return Exit_Usage;
        }
    }
    bool found = false;
    for (const std::string& dir : dirs) {
        for (const ProjectFinding& finding : check_project_folder(without_trailing_separators(dir))) {
            print_finding(out, finding, json);
            found = true;
        }
    }
    // Any finding in any folder makes the status 1; all folders clean gives 0.
    return found ? Exit_Error : Exit_Ok;
}
