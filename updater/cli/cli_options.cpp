#include "updater/cli/cli_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <set>

namespace {

// The command's options on its subcommand of the parser.
class ParserSink : public OptionSink {
public:
    explicit ParserSink(CLI::App& app) : app(app) {}
    void ports(std::vector<std::string>& into) override { app.add_option("PORT", into); }
    void flag(const std::string& names, bool& into) override { app.add_flag(names, into); }
    void value(const std::string& name, std::string& into) override { app.add_option(name, into); }

private:
    CLI::App& app;
};

// Takes a command's line without a parser, to see what its description holds.
class NoSink : public OptionSink {
public:
    void ports(std::vector<std::string>&) override {}
    void flag(const std::string&, bool&) override {}
    void value(const std::string&, std::string&) override {}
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
            NoSink sink;
            const CommandRun line = c.take(sink);
            missing = !line.check ? "its checks" : !line.run ? "its run" : nullptr;
        }
        if (missing)
            return "the command '" + c.name + "' is described without " + missing + ": the program is built wrong";
    }
    return std::nullopt;
}

// The names a command registers, read from its description: what the line is checked against
// before the parser sees it, so that every mistake is told in the program's own words.
class NameSink : public OptionSink {
public:
    bool takes_ports = false;
    std::map<std::string, bool> takes_value; // every name of every option, "-q" and "--quiet"
    void ports(std::vector<std::string>&) override { takes_ports = true; }
    void flag(const std::string& names, bool&) override
    {
        for (std::size_t at = 0; at <= names.size();) {
            const std::size_t comma = std::min(names.find(',', at), names.size());
            takes_value[names.substr(at, comma - at)] = false;
            at = comma + 1;
        }
    }
    void value(const std::string& name, std::string&) override { takes_value[name] = true; }
};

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
std::string unknown_option(const std::string& name, const NameSink& names)
{
    const auto letters = [](const std::string& option) { return option.substr(option.find_first_not_of('-')); };
    const std::string typed = name.find_first_not_of('-') == std::string::npos ? std::string() : letters(name);
    std::string nearest;
    std::size_t fewest = typed.size() / 3 + 1;
    for (const auto& [known, value] : names.takes_value)
        if (known.starts_with("--"))
            if (const std::size_t edits = edits_between(typed, letters(known)); edits < fewest) {
                fewest = edits;
                nearest = known;
            }
    return "unknown option " + name + (nearest.empty() ? "" : " (did you mean " + nearest + "?)");
}

// The line after the command's name read against what the command registers: an unknown
// option, a value where none is taken or none where one is, an option with a value given
// twice, a port for a command without ports. The parser only fills in a line that passes.
std::optional<std::string> line_problem(const Command& command, const std::vector<std::string>& args)
{
    NameSink names;
    bool help = false;
    names.flag("-h,--help", help);
    command.take(names);
    std::set<std::string> given;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool ports_follow = a == "--";
        if (ports_follow || a.size() < 2 || !a.starts_with("-")) { // "-" alone is a value
            const std::size_t port = ports_follow ? i + 1 : i;
            if (!names.takes_ports && port < args.size())
                return command.name + " takes no PORT, but '" + args[port] + "' was given";
            if (ports_follow)
                break;
            continue;
        }
        const std::size_t equals = a.find('=');
        const std::string name = a.substr(0, equals);
        const auto known = names.takes_value.find(name);
        if (known == names.takes_value.end())
            return unknown_option(name, names);
        if (!known->second) {
            if (equals != std::string::npos)
                return name + " takes no value, but was given '" + a.substr(equals + 1) + "'";
            continue;
        }
        if (!given.insert(name).second)
            return name + " is given more than once";
        if (equals == a.size() - 1 || (equals == std::string::npos && i + 1 == args.size()))
            return name + " needs a value";
        if (equals != std::string::npos)
            continue;
        // "--report --force" would write a report named --force: an option is not a value.
        const std::string& next = args[++i];
        if (next.size() > 1 && next.starts_with("-"))
            return name + " needs a value: " + next + " starts with '-' and is not taken for one; write " + name + "="
                + next + " if it is the value";
    }
    return std::nullopt;
}

// What must be settled before the parser sees the arguments: the command the line names, or
// nothing when an error, help or version ends it there.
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
        else if (const auto why = line_problem(*named, args))
            result.error = *why;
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

    // Only a line the check above passed reaches the parser, which fills in the options.
    const Command& command = *named;
    CLI::App app{"brevolt-update " + command.name};
    app.set_help_flag();
    bool help = false;
    app.add_flag("-h,--help", help);
    ParserSink sink(app);
    const CommandRun line = command.take(sink);
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend() - 1); // CLI11 takes them last first
        app.parse(reversed);
    } catch (const CLI::ParseError&) {
        // Its words name its own workings, not the user's mistake; the check above should have
        // found every line it refuses.
        result.error = "the arguments of " + command.name + " cannot be read as they stand";
        return result;
    }
    if (help) {
        result.help = true;
        return result;
    }
    const auto given = [&app](const std::string& option) {
        const CLI::Option* found = app.get_option_no_throw(option);
        return found && found->count() > 0;
    };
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
          "  -q, --quiet              (flash, verify, read-config) only the results, causes and\n"
          "                           differences\n"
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
