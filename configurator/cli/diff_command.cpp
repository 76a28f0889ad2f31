#include "configurator/cli/diff_command.h"

#include "configurator/cli/configuration_file.h"
#include "configurator/cli/image_commands.h"
#include "project/config_diff.h"

#include <ostream>

int diff_configurations(const std::string& a, const std::string& b, bool json, std::ostream& out, std::ostream& err)
{
    const auto side_a = read_configuration(a, err);
    const auto side_b = read_configuration(b, err);
    if (!side_a || !side_b)
        return Exit_Usage;
    // Written as found: two images of millions of rows may differ in every row.
    bool differ = false;
    for_each_configuration_difference(*side_a, *side_b, {}, [&](const ConfigDifference& d) {
        out << (json ? d.json() : d.line()) << '\n';
        differ = true;
    });
    return differ ? Exit_Error : Exit_Ok;
}
