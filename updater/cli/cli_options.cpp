#include "updater/cli/cli_options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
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

// "--opt=" with nothing after it: the parser would take the next argument for its value.
std::optional<std::string> empty_value(const std::vector<std::string>& args)
{
    for (const std::string& a : args) {
        if (a == "--")
            break;
        if (a.starts_with("--") && a.size() > 3 && a.find('=') == a.size() - 1)
            return a.substr(0, a.size() - 1) + " needs a value";
    }
    return std::nullopt;
}

// What must be settled before the parser sees the arguments; an error, help or version ends it.
bool settled_before_parsing(const std::vector<Command>& commands, const std::vector<std::string>& args,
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
    else if (std::none_of(commands.begin(), commands.end(), [&](const Command& c) { return c.name == args[0]; }))
        result.error
            = args[0].starts_with("-") ? "a command is needed before " + args[0] : "unknown command '" + args[0] + "'";
    else if (const auto why = empty_value(args))
        result.error = *why;
    else
        return false;
    return true;
}

// Said plainly: the parser's own words for an option given twice are "At Most 1 required but
// received 2". Only an option with one value can be given twice: the ports are many, and a flag
// given again changes nothing, so neither is blamed for what else is wrong.
std::string parse_error(const CLI::App& app, const CLI::ParseError& e)
{
    std::string error;
    for (const CLI::App* c : app.get_subcommands())
        for (const CLI::Option* option : c->get_options())
            if (option->nonpositional() && option->get_expected_min() > 0 && option->count() > 1)
                error = option->get_name() + " is given more than once";
    return error.empty() ? e.what() : error;
}

} // namespace

CliParse parse_cli(const std::vector<Command>& commands, const std::vector<std::string>& args)
{
    CliParse result;
    if (settled_before_parsing(commands, args, result))
        return result;

    // Every command is registered, so that an option of another one is refused as unknown.
    CLI::App app{"brevolt-update"};
    app.set_help_flag();
    app.require_subcommand(1);
    bool help = false;
    std::vector<CommandRun> lines;
    for (const Command& command : commands) {
        CLI::App* c = app.add_subcommand(command.name);
        c->set_help_flag();
        c->add_flag("-h,--help", help);
        ParserSink sink(*c);
        lines.push_back(command.take(sink));
    }
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend()); // CLI11 takes them last first
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        result.error = parse_error(app, e);
        return result;
    }
    if (help) {
        result.help = true;
        return result;
    }

    const CLI::App* chosen = app.get_subcommands().front();
    const auto named = std::find_if(commands.begin(), commands.end(),
                                    [&](const Command& c) { return c.name == chosen->get_name(); });
    const CommandRun& line = lines[static_cast<std::size_t>(named - commands.begin())];
    const auto given = [chosen](const std::string& option) {
        const CLI::Option* found = chosen->get_option_no_throw(option);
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
    for (const Command& c : commands) {
        // The name in a column of its own, the summary's lines beside it.
        const std::string column(15, ' ');
        std::string line = "  " + c.name;
        line += std::string(line.size() < column.size() - 2 ? column.size() - line.size() : 2, ' ');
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
            "--opt VALUE or --opt=VALUE; '--' ends the options; an option with a value is given\n"
            "once.\n"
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
