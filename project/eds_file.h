#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A CANopen device's electronic data sheet (EDS) or device configuration file (DCF): lines of
// [section] headers and key=value pairs, section names and keys in any case, comments on lines
// of their own starting with ';', blank lines, LF or CRLF line ends. Objects are the sections
// named by their index in hexadecimal ("1800"), their sub-objects by index and sub-index
// ("1800sub1", "1A00sub0A").

// A line of the file that cannot be taken; what() is "line N: why", the file's path is added by
// whoever knows it.
class EdsFileError : public std::runtime_error {
public:
    EdsFileError(std::size_t line, const std::string& why)
        : std::runtime_error("line " + std::to_string(line) + ": " + why), line_(line), why_(why)
    {
    }
    std::size_t line() const { return line_; }
    // What is wrong, without the line.
    const std::string& why() const { return why_; }

private:
    std::size_t line_;
    std::string why_;
};

// A key's value as the file writes it, spaces around it left out, and the line it stands on.
struct EdsValue {
    std::string text;
    std::size_t line = 0;
};

// Node ids a CANopen device may have.
inline constexpr unsigned Eds_First_Node_Id = 1;
inline constexpr unsigned Eds_Last_Node_Id = 127;

class EdsFile {
public:
    // Raises EdsFileError at the first line that is neither a section header, a key=value pair,
    // a comment nor blank, at a key before the first section, and at a section or a key given
    // twice (the file would say two things).
    static EdsFile parse(std::string_view text);

    // The value of a key of a section, both named in any case; nothing when either is absent.
    const EdsValue* value(std::string_view section, std::string_view key) const;

    // The section of an object (sub_index nothing: "6041") or of a sub-object ("1A00sub1"),
    // however many leading zeros the file gives its numbers; nothing when the file has none.
    const std::string* object_section(std::uint16_t index, std::optional<std::uint8_t> sub_index) const;

    // An object's value in the section: ParameterValue (a DCF's configured value) before
    // DefaultValue; nothing when it has neither.
    const EdsValue* object_value(const std::string& section) const;

private:
    struct Section {
        std::size_t line = 0;
        std::map<std::string, EdsValue> keys; // by lower-case key
    };
    std::map<std::string, Section> sections_; // by lower-case name
    std::map<std::pair<std::uint16_t, int>, std::string> objects_; // (index, sub-index or -1) -> section
};

// The number a value writes: hexadecimal with 0x, octal with a leading 0, decimal otherwise,
// or a sum of such numbers and $NODEID ("$NODEID+0x180", "0x180 + $NODEID"), $NODEID standing
// for node_id. Nothing when the text is none of these or the sum exceeds 32 bits.
std::optional<std::uint32_t> eds_number(std::string_view text, unsigned node_id);

// The same for a key's value; raises EdsFileError naming its line and what it is (what: "the
// COB-ID of 1800h") when it holds no such number.
std::uint32_t eds_number(const EdsValue& value, unsigned node_id, const std::string& what);
