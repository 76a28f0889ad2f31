/*
 * Reads the data sheet's text into maps that later lookups use: lower-cased section names to their
 * lower-cased keys, each value kept with its line, plus a map from (index, sub-index or -1) to
 * section name for every section whose name reads as an object. parse goes through the lines once
 * and raises EdsFileError with the 1-based line number at the first line it cannot take. value,
 * object_section and object_value only look up what parse stored, lower-casing their arguments the
 * same way. eds_number is independent of the maps: it adds up terms split at '+', each a number or
 * $NODEID, and refuses a sum past 32 bits.
 */
#include "project/eds_file.h"

#include <limits>

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lower(std::string_view text)
{
    std::string l(text);
    for (char& c : l)
        c = lower(c);
    return l;
}

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<unsigned> hex_digit(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    c = lower(c);
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return std::nullopt;
}

// Hexadecimal digits only, at most max_digits of them.
std::optional<unsigned> hex_number(std::string_view text, std::size_t max_digits)
{
    // The length bound allows up to eight leading zeros beyond max_digits, so "00001800" is still
    // taken as index 1800h while a runaway string is refused early.
    if (text.empty() || text.size() > max_digits + 8) // leading zeros are allowed, within reason
        return std::nullopt;
    unsigned value = 0;
    for (char c : text) {
        const auto d = hex_digit(c);
        if (!d)
            return std::nullopt;
        value = value * 16 + *d;
        // Checked at every digit, so value never reaches past 0x10000 * 16 and cannot wrap; the
        // bound is 0x10000 for four digits and 0x100 for two.
        if (value >= (1u << (4 * max_digits)))
            return std::nullopt;
    }
    return value;
}

// An object's index and sub-index (-1 for the object itself) when the name is one.
std::optional<std::pair<std::uint16_t, int>> object_name(const std::string& lower_name)
{
    // The name is lower-case already, so "1A00sub0A" arrives as "1a00sub0a" and splits into 0x1A00
    // and 10. With no "sub", substr(0, npos) takes the whole name as the index; a name such as
    // "fileinfo" fails on its first non-hex letter and is no object.
    const std::size_t sub = lower_name.find("sub");
    const auto index = hex_number(std::string_view(lower_name).substr(0, sub), 4);
    if (!index)
        return std::nullopt;
    if (sub == std::string::npos)
        return std::pair{static_cast<std::uint16_t>(*index), -1};
    // An empty rest, as in "1800sub", gives an empty text, which hex_number refuses, so such a
    // section is kept as a plain section and not as an object.
    const auto sub_index = hex_number(std::string_view(lower_name).substr(sub + 3), 2);
    if (!sub_index)
        return std::nullopt;
    return std::pair{static_cast<std::uint16_t>(*index), static_cast<int>(*sub_index)};
}

// One term of a sum: a number in one of the three notations.
std::optional<std::uint64_t> term(std::string_view text)
{
    unsigned base = 10;
    // "0x" alone has size 2 and falls to the octal branch, whose rest "x" is no digit, so it is
    // refused; a lone "0" stays decimal zero.
    if (text.size() > 2 && text[0] == '0' && lower(text[1]) == 'x') {
        base = 16;
        text.remove_prefix(2);
    } else if (text.size() > 1 && text[0] == '0') {
        base = 8;
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    std::uint64_t value = 0;
    for (char c : text) {
        // Digits are read with the hex table and then checked against the base, so "09" fails as
        // octal and "1A" fails as decimal.
        const auto d = hex_digit(c);
        if (!d || *d >= base)
            return std::nullopt;
        value = value * base + *d;
        // The check after each digit keeps the 64-bit value from wrapping: anything over 32 bits
        // stops the loop at once.
        if (value > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    return value;
}

} // namespace

EdsFile EdsFile::parse(std::string_view text)
{
    EdsFile file;
    // An editor's byte order mark says nothing here.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    Section* section = nullptr;
    std::size_t number = 0;
    while (!text.empty()) {
        // Counted before any check so that every error, and every stored value, carries the
        // 1-based line it stands on.
        ++number;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may have no newline; it is then taken whole and text becomes empty, which
        // ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        // Only a CR directly before the LF is removed; a CR anywhere else in the line is a control
        // character and is refused below.
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        for (char c : line)
            if ((static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F)
                throw EdsFileError(number,
                                   "a control character (code " + std::to_string(static_cast<int>(c))
                                       + ") where the file should hold text");
        // Trimming comes after the control check, so a tab is allowed as padding but a form feed
        // is not.
        line = trimmed(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            if (line.back() != ']')
                throw EdsFileError(number, "a section header that does not end with ']'");
            // Names are trimmed and lower-cased before storing, so "[1800]" and "[ 1800 ]" count
            // as the same section, and the second one raises the error below.
            const std::string name = lower(trimmed(line.substr(1, line.size() - 2)));
            if (name.empty())
                throw EdsFileError(number, "a section header without a name");
            const auto [place, added] = file.sections_.try_emplace(name);
            if (!added)
                throw EdsFileError(number,
                                   "section [" + std::string(trimmed(line.substr(1, line.size() - 2)))
                                       + "] is given a second time (first on line " + std::to_string(place->second.line)
                                       + ")");
            // Set only for a new section; the error above reports the line kept from the first
            // one.
            place->second.line = number;
            section = &place->second;
            // A second check on objects: "[1800]" and "[01800]" are different section names but
            // the same object, (0x1800, -1), so the second one is refused here.
            if (const auto object = object_name(name)) {
                const auto [known, fresh] = file.objects_.try_emplace(*object, name);
                if (!fresh)
                    throw EdsFileError(number,
                                       "section [" + std::string(trimmed(line.substr(1, line.size() - 2)))
                                           + "] names the same object as [" + known->second + "]");
            }
            continue;
        }
        // The first '=' splits the line, so a value may itself contain '='.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            throw EdsFileError(number, "neither a [section], a key=value pair nor a comment (';')");
        const std::string_view key = trimmed(line.substr(0, equals));
        if (key.empty())
            throw EdsFileError(number, "a value without a key before its '='");
        if (!section)
            throw EdsFileError(number, "key " + std::string(key) + " stands before the first [section]");
        // Keys are stored lower-cased and values trimmed; the duplicate error quotes the key as
        // this line writes it.
        const auto [place, added]
            = section->keys.try_emplace(lower(key), EdsValue{std::string(trimmed(line.substr(equals + 1))), number});
        if (!added)
            throw EdsFileError(number,
                               "key " + std::string(key) + " is given a second time in its section (first on line "
                                   + std::to_string(place->second.line) + ")");
    }
    return file;
}

const EdsValue* EdsFile::value(std::string_view section, std::string_view key) const
{
    const auto s = sections_.find(lower(section));
    if (s == sections_.end())
        return nullptr;
    const auto k = s->second.keys.find(lower(key));
    return k == s->second.keys.end() ? nullptr : &k->second;
}

const std::string* EdsFile::object_section(std::uint16_t index, std::optional<std::uint8_t> sub_index) const
{
    // The object itself is stored under sub-index -1, which keeps it apart from sub 0.
    const auto o = objects_.find({index, sub_index ? static_cast<int>(*sub_index) : -1});
    return o == objects_.end() ? nullptr : &o->second;
}

const EdsValue* EdsFile::object_value(const std::string& section) const
{
    // A ParameterValue key, even one with empty text, is returned before DefaultValue is looked
    // at.
    if (const EdsValue* configured = value(section, "ParameterValue"))
        return configured;
    return value(section, "DefaultValue");
}

std::optional<std::uint32_t> eds_number(std::string_view text, unsigned node_id)
{
    std::uint64_t sum = 0;
    bool more = true;
    // Worked example: "$NODEID+0x180" with node_id 5 gives 5, then 0x180 = 384, sum 389. A
    // trailing '+' leaves an empty last part, which term refuses, so the whole text gives nothing.
    while (more) {
        const std::size_t plus = text.find('+');
        const std::string_view part = trimmed(text.substr(0, plus));
        more = plus != std::string_view::npos;
        if (more)
            text.remove_prefix(plus + 1);
        std::optional<std::uint64_t> value;
        if (lower(part) == "$nodeid")
            value = node_id;
        else
            value = term(part);
        if (!value)
            return std::nullopt;
        sum += *value;
        // Checked after each term, so a 64-bit sum of two 32-bit values cannot wrap before it is
        // refused.
        if (sum > std::numeric_limits<std::uint32_t>::max())
            return std::nullopt;
    }
    return static_cast<std::uint32_t>(sum);
}

std::uint32_t eds_number(const EdsValue& value, unsigned node_id, const std::string& what)
{
    // The error takes the value's own line, not the section header's, so the message points at the
    // key that holds the bad number.
    if (const auto n = eds_number(value.text, node_id))
        return *n;
    throw EdsFileError(value.line,
                       what + " is \"" + value.text
                           + "\", not a number the file's notations write (0x1A0, 0640, 416, "
                             "$NODEID+0x180) within 32 bits");
}
