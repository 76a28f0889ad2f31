#include "configurator/image/build_warnings.h"

#include "configurator/image/bank_image_builder.h"
#include "platform/message_text.h"
#include "project/duplicate_cob_ids.h"
#include "project/project_check.h"

std::vector<std::string> build_warnings(const std::string& project_dir, const BankImageBuilder& built)
{
    std::vector<std::string> warnings;
    // Rows left out and rows past the grid are the editors' concern: the image holds every row
    // of the file, as the user wrote it.
    for (const ProjectFinding& f : check_project_folder(project_dir))
        if (f.kind == FindingKind::NotRead || f.kind == FindingKind::Range || f.kind == FindingKind::ListIndex)
            warnings.push_back(printable_text(finding_line(f)));
    // The device cannot tell apart two PDOs of one identifier, though each table's check passes.
    for (const DuplicateCobId& duplicate : find_duplicate_cob_ids(built.receive_cob_ids(), built.transmit_cob_ids()))
        warnings.push_back(printable_text(duplicate_cob_id_text(duplicate)));
    return warnings;
}

std::optional<std::string> build_warnings_question(const std::vector<std::string>& warnings,
                                                   const std::string& image_path)
{
    if (warnings.empty())
        return std::nullopt;
    std::string text = printable_text(image_path) + " was built from the project's files as they are, with "
        + (warnings.size() == 1 ? "this warning:\n" : "these warnings:\n");
    for (const std::string& warning : warnings)
        text += "\n" + warning;
    text += "\n\nOpen the update wizard to write it to the device anyway? (No lets you correct the project "
            "first.)";
    return text;
}
