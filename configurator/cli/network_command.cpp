/*
 * Checks whether several converter configurations would collide on one shared bus. Each input is
 * read into an image and paired with its name, and find_network_collisions receives them all; its
 * findings are printed one a line, as text or as JSON objects.
 */
#include "configurator/cli/network_command.h"

#include "configurator/cli/configuration_file.h"
#include "configurator/cli/image_commands.h"
#include "platform/app_dir.h"
#include "platform/json_text.h"
#include "platform/message_text.h"
#include "project/network_check.h"

#include <ostream>
#include <vector>

int check_network(std::span<const std::string> inputs, bool json, std::ostream& out, std::ostream& err)
{
    // One converter alone collides with nothing, so fewer than two inputs is a usage error.
    if (inputs.size() < 2) {
        err << "brevolt-image: --network needs at least two projects or images: one converter alone "
               "collides with nothing\n";
        return Exit_Usage;
    }
    std::vector<NetworkMember> members;
    for (const std::string& input : inputs) {
        auto side = read_configuration(input, err);
        // read_configuration has already said what is wrong on err, and the check stops at the
        // first unusable input.
        if (!side)
            return Exit_Usage;
        members.push_back({without_trailing_separators(input), std::move(side->image)});
    }
    const std::vector<NetworkFinding> findings = find_network_collisions(members);
    for (const NetworkFinding& f : findings) {
        if (json)
            out << JsonFields().text("kind", network_finding_kind_name(f.kind)).text("message", f.message).str()
                << '\n';
        else
            out << printable_text(f.message) << '\n';
    }
    // Any finding at all makes the status Exit_Error.
    return findings.empty() ? Exit_Ok : Exit_Error;
}
