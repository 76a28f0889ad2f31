#include "updater/cli/cli_options.h"

#include <algorithm>
#include <map>
#include <set>

namespace {

// The options a command registers, by each of their names, with what each fills: the line is
// read into them.
class LineSink : public OptionSink {
public:
    std::vector<std::string>* port_list = nullptr; // none: the command takes no ports
    std::map<std::string, bool*> flags; // "-q" and "--quiet" alike
    std::map<std::string, std::string*> values;
    void ports(std::vector<std::string>& into) override { port_list = &into; }
    void flag(const std::string& names, bool& into) override
    {
        for (std::size_t at = 0; at <= names.size();) {
            const std::size_t comma = std::min(names.find(',', at), names.size());
            flags[names.substr(at, comma - at)] = &into;
            at = comma + 1;
        }
    }
    void value(const std::string& name, std::string& into) override { values[name] = &into; }
};

// A command described without one of its parts would be a program that does nothing, or
// another command's work, for a name it accepts.
std::optional<std::string> command_list_problem(const std::vector<Command>& commands)
{
    std::set<std::string> names;
    for (const Command& c : commands) {
        if (c.name.empty() || c.name.starts_with("-"))
            return "a command is described without a name one can type: the program is built wrong";
        if (!names.insert(c.name).second)
            return "two commands are described as '" + c.name + "': the program is built wrong";
        const char* missing = c.usage.empty() ? "its usage line" : !c.take ? "its options" : nullptr;
        if (!missing) {
            LineSink sink;
            const CommandRun line = c.take(sink);
            missing = !line.check ? "its checks" : !line.run ? "its run" : nullptr;
        }
        if (missing)
            return "the command '" + c.name + "' is described without " + missing + ": the program is built wrong";
    }
    return std::nullopt;
}

// Edits (a letter added, left out, changed, or two beside each other swapped) from a to b.
std::size_t edits_between(const std::string& a, const std::string& b)
{
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i)
        d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j)
        d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

// An option the command does not have, with the nearest one it has when that is near enough to
// be a slip of the keyboard (a third of the name's letters at most), never a guess.
std::string unknown_option(const std::string& name, const LineSink& names)
{
    const auto letters = [](const std::string& option) { return option.substr(option.find_first_not_of('-')); };
    const std::string typed = name.find_first_not_of('-') == std::string::npos ? std::string() : letters(name);
    std::string nearest;
    std::size_t fewest = typed.size() / 3 + 1;
    const auto look_at = [&](const std::string& known) {
        if (const std::size_t edits = edits_between(typed, letters(known)); known.starts_with("--") && edits < fewest) {
            fewest = edits;
            nearest = known;
        }
    };
    for (const auto& option : names.flags)
        look_at(option.first);
    for (const auto& option : names.values)
        look_at(option.first);
    return "unknown option " + name + (nearest.empty() ? "" : " (did you mean " + nearest + "?)");
}

// The line after the command's name, read into the options the command registered on sink;
// given gets the name of each option that was there. Refused, in the program's words: an
// unknown option, a value where none is taken or none where one is, an option with a value
// given twice, a port for a command without ports.
std::optional<std::string> read_line(const Command& command, const std::vector<std::string>& args, LineSink& sink,
                                     std::set<std::string>& given)
{
    const auto port = [&](const std::string& name) -> std::optional<std::string> {
        if (!sink.port_list)
            return command.name + " takes no PORT, but '" + name + "' was given";
        sink.port_list->push_back(name);
        return std::nullopt;
    };
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--") {
            for (std::size_t p = i + 1; p < args.size(); ++p)
                if (auto why = port(args[p]))
                    return why;
            break;
        }
        if (a.size() < 2 || !a.starts_with("-")) { // "-" alone is a name too
            if (auto why = port(a))
                return why;
            continue;
        }
        const std::size_t equals = a.find('=');
        const std::string name = a.substr(0, equals);
        if (const auto flag = sink.flags.find(name); flag != sink.flags.end()) {
            if (equals != std::string::npos)
                return name + " takes no value, but was given '" + a.substr(equals + 1) + "'";
            *flag->second = true;
            given.insert(name);
            continue;
        }
        const auto value = sink.values.find(name);
        if (value == sink.values.end()) // "--=x" is named whole
            return unknown_option(name.find_first_not_of('-') == std::string::npos ? a : name, sink);
        if (!given.insert(name).second)
            return name + " is given more than once";
        if (equals == a.size() - 1 || (equals == std::string::npos && i + 1 == args.size()))
            return name + " needs a value";
        if (equals != std::string::npos) {
            *value->second = a.substr(equals + 1);
            continue;
        }
        // "--report --force" would write a report named --force: an option is not a value.
        const std::string& next = args[++i];
        if (next.size() > 1 && next.starts_with("-"))
            return name + " needs a value: " + next + " starts with '-' and is not taken for one; write " + name + "="
                + next + " if it is the value";
        *value->second = next;
    }
    return std::nullopt;
}

// What is settled before the line is read: the command it names, or nothing when an error,
// help or version ends it there.
const Command* settled_before_parsing(const std::vector<Command>& commands, const std::vector<std::string>& args,
                                      CliParse& result)
{
    for (const std::string& a : args) {
        if (a == "--")
            break;
        result.json = result.json || a == "--json";
    }
    if (const auto problem = command_list_problem(commands))
        result.error = *problem;
    else if (args.empty())
        result.error = "a command is needed";
    else if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h"))
        result.help = true;
    else if (args.size() == 1 && args[0] == "--version")
        result.version = true;
    else {
        const auto named
            = std::find_if(commands.begin(), commands.end(), [&](const Command& c) { return c.name == args[0]; });
        if (named == commands.end())
            result.error = args[0].starts_with("-") ? "a command is needed before " + args[0]
                                                    : "unknown command '" + args[0] + "'";
        else
            return &*named;
    }
    return nullptr;
}

} // namespace

CliParse parse_cli(const std::vector<Command>& commands, const std::vector<std::string>& args)
{
    CliParse result;
    const Command* const named = settled_before_parsing(commands, args, result);
    if (!named)
        return result;

    LineSink sink;
    bool help = false;
    sink.flag("-h,--help", help);
    const CommandRun line = named->take(sink);
    std::set<std::string> names_given;
    if (const auto why = read_line(*named, args, sink, names_given)) {
        result.error = *why;
        return result;
    }
    if (help) {
        result.help = true;
        return result;
    }
    const auto given = [&names_given](const std::string& option) { return names_given.count(option) > 0; };
    if (const auto why = line.check(given))
        result.error = *why;
    else
        result.command = line;
    return result;
}

std::string usage_text(const std::vector<Command>& commands)
{
    std::string text;
    for (const Command& c : commands)
        text += (text.empty() ? "Usage: brevolt-update " : "  or:  brevolt-update ") + c.usage + "\n";
    text += "  or:  brevolt-update --help | --version\n"
            "\n"
            "Updates KX73914 converters in boot mode over their serial lines (e.g. /dev/ttyUSB0;\n"
            "on Windows COM3), the way Ser_73914_Update does, without a window: several ports at\n"
            "once, each device on its own worker.\n"
            "\n";
    // The names in a column of their own, as wide as the longest, the summaries' lines beside it.
    std::size_t longest = 0;
    for (const Command& c : commands)
        longest = std::max(longest, c.name.size());
    const std::string column(longest + 4, ' ');
    for (const Command& c : commands) {
        std::string line = "  " + c.name;
        line += std::string(column.size() - line.size(), ' ');
        for (const char ch : c.summary) {
            line += ch;
            if (ch == '\n')
                line += column;
        }
        text += line + "\n";
    }
    text += "\n"
            "Every input is read and checked before the first frame: the image must decode as\n"
            "'brevolt-image show' decodes it. Options may stand before or after the ports, as\n"
            "--opt VALUE or --opt=VALUE (a value that starts with '-' only as --opt=VALUE); '--'\n"
            "ends the options; an option with a value is given once.\n"
            "\n";
    for (const Command& c : commands)
        if (!c.options_help.empty())
            text += c.options_help + "\n";
    return text
        + "Options of every command:\n"
          "  --json                   one JSON object per line\n"
          "  -q, --quiet              (flash, verify, read-config, read-firmware) only the\n"
          "                           results, causes and differences\n"
          "\n"
          "Output: on a terminal one live line per device; otherwise a line per change of a\n"
          "stage, \"PORT: FIRMWARE : OK\", a line at every 10 % of a stage, and\n"
          "\"PORT: RESULT : OK\" (or FAILED or INTERRUPTED, with the stage text, and a line\n"
          "\"PORT: CAUSE : code: sentence\" after it, then a line \"PORT: DIFFERS : ...\" for\n"
          "each difference in the configuration); --json gives one JSON object per line;\n"
          "--quiet only the results, causes and differences. Warnings and notes go to standard\n"
          "error.\n"
          "\n"
          "Ctrl-C (or SIGTERM): the devices finish the stage they are in and start no other;\n"
          "a second Ctrl-C stops them after the block on the line. Either way they count as\n"
          "interrupted. On Windows closing the console asks the same, but Windows ends the\n"
          "program a few seconds later, whatever it is doing.\n"
          "\n"
          "Exit status: 0 every device ended OK (doctor: every port answered the marker reads);\n"
          "1 a device failed or was interrupted (doctor: a port did not answer); 2 wrong\n"
          "arguments or unusable files (nothing was sent to any device).\n";
}
