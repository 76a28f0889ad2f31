/*
 * Checks a name against Windows's naming rules and returns the broken rule as a sentence beginning
 * "a name", or nothing. The checks run in order (forbidden characters, device names, a trailing
 * dot or blank), so only the first rule broken is reported. folder_name_rule_broken applies them
 * only when built for Windows.
 */
#include "platform/file_name_rules.h"

#include <array>

namespace {

// Only ASCII letters are raised; other bytes, UTF-8 ones among them, pass unchanged, so the
// comparison never depends on a locale.
char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The name before its first dot, blanks before that dot dropped, in capitals: what Windows
// compares with its device names ("con .txt" is CON).
std::string device_part(std::string_view name)
{
    std::string_view stem = name.substr(0, name.find('.'));
    while (!stem.empty() && stem.back() == ' ')
        stem.remove_suffix(1);
    std::string part;
    for (char c : stem)
        part += upper_ascii(c);
    return part;
}

bool is_device_name(const std::string& part)
{
    static constexpr std::array<std::string_view, 4> plain{"CON", "PRN", "AUX", "NUL"};
    for (std::string_view device : plain)
        if (part == device)
            return true;
    // Example: "lpt3.log" gives "LPT3", a device; "COM0" and "COM10" are not.
    return part.size() == 4 && (part.starts_with("COM") || part.starts_with("LPT")) && part[3] >= '1' && part[3] <= '9';
}

} // namespace

std::optional<std::string> windows_name_rule_broken(std::string_view name)
{
    for (char c : name) {
        // Only bytes 0 to 31 are refused here; DEL and UTF-8 bytes pass.
        if (static_cast<unsigned char>(c) < 32)
            return std::string("a name holds no control character, which Windows does not allow in a name");
        if (std::string_view("\\:*?<>|\"/").find(c) != std::string_view::npos) {
            std::string rule = "a name holds no '";
            rule += c;
            rule += "', which Windows does not allow in a name";
            return rule;
        }
    }
    // Example: "Aux.tar.gz" is compared as "AUX" and refused.
    if (is_device_name(device_part(name)))
        return std::string("a name is none of those Windows keeps for its devices (CON, PRN, AUX, NUL, COM1-COM9, "
                           "LPT1-LPT9, with any extension)");
    // An empty name passes every check and returns nothing.
    if (!name.empty() && (name.back() == '.' || name.back() == ' '))
        return std::string("a name has no trailing dot or blank, which Windows drops from a name");
    return std::nullopt;
}

std::optional<std::string> folder_name_rule_broken([[maybe_unused]] std::string_view name)
{
#ifdef _WIN32
    return windows_name_rule_broken(name);
#else
    return std::nullopt;
#endif
}
