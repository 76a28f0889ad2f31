/*
 * Parses brevolt-image's arguments with CLI11 and runs exactly one command. build, show and unpack
 * are handled here; check, diff, export, import and import-eds are handed to functions declared
 * elsewhere. run_brevolt_image adds every subcommand and flag, with a few variables (file,
 * project_dir, json) shared between commands because only one command can be parsed. CLI11's help
 * is replaced by the hand-written texts through help_text, and parse errors become one-line
 * reasons through why_refused. Every failure is written on err after the program's name and mapped
 * to Exit_Error (1) or Exit_Usage (2).
 */
#include "configurator/cli/image_commands.h"

#include "configurator/cli/check_command.h"
#include "configurator/cli/diff_command.h"
#include "configurator/cli/image_file.h"
#include "configurator/cli/image_report.h"
#include "configurator/cli/import_eds_command.h"
#include "configurator/cli/network_command.h"
#include "configurator/cli/table_export.h"
#include "configurator/image/bank_image_builder.h"
#include "configurator/image/build_warnings.h"
#include "project/bank_image_format.h"
#include "project/bank_image_unpack.h"
#include "project/duplicate_cob_ids.h"
#include "project/project_check.h"
#include "project/project_folder.h"
#include "project/project_layout.h"
#include "project/project_name.h"
#include "project/project_write_place.h"

#include "platform/app_dir.h"
#include "platform/message_text.h"
#include "platform/regular_file.h"
#include "platform/utf8_path.h"
#include "platform/version.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Prefix of every line written on err, and the name CLI11 is given for the program.
constexpr const char* Program = "brevolt-image";

// Also printed after each usage error, so it must list every command that run_brevolt_image
// accepts.
constexpr const char* Usage = "Usage: brevolt-image build PROJECT_DIR [--strict]\n"
                              "  or:  brevolt-image show FILE\n"
                              "  or:  brevolt-image unpack FILE PROJECT_DIR [--force]\n"
                              "  or:  brevolt-image check PROJECT_DIR... [--json]\n"
                              "  or:  brevolt-image check --network PROJECT_OR_IMAGE... [--json]\n"
                              "  or:  brevolt-image diff A B [--json]\n"
                              "  or:  brevolt-image export PROJECT_DIR [--tables FILE.csv] [--dbc FILE.dbc]\n"
                              "  or:  brevolt-image import PROJECT_DIR FILE.csv\n"
                              "  or:  brevolt-image import-eds PROJECT_DIR FILE --node-id N\n"
                              "  or:  brevolt-image [COMMAND] --help\n"
                              "  or:  brevolt-image --version\n";

// Passed to CLI::App as its description, and printed after Usage for the program's own --help.
constexpr const char* Main_Help
    = "Builds and inspects the configuration image (bank.bin) of a KX73914 project.\n"
      "\n"
      "Commands:\n"
      "  build PROJECT_DIR  compile the project's RPDOs.xml, TPDOs.xml and ParGen.xml into\n"
      "                     PROJECT_DIR/bin/bank.bin (--strict: only when check finds nothing)\n"
      "  show FILE          print what an image holds\n"
      "  unpack FILE PROJECT_DIR\n"
      "                     write the project an image was built from (without its mnemonics)\n"
      "  check PROJECT_DIR...\n"
      "                     report everything the tool's editors would refuse or ask about,\n"
      "                     and every value the image would not hold as written\n"
      "  check --network PROJECT_OR_IMAGE...\n"
      "                     report what collides when these converters share one CAN bus\n"
      "  diff A B           say what differs between two projects or images, by name\n"
      "  export PROJECT_DIR --tables FILE.csv | --dbc FILE.dbc\n"
      "                     write the PDO tables as CSV for spreadsheets, or as a CAN database\n"
      "  import PROJECT_DIR FILE.csv\n"
      "                     replace the PDO tables with those of a CSV file\n"
      "  import-eds PROJECT_DIR FILE --node-id N\n"
      "                     replace the PDO tables with a peer device's PDOs (its EDS or DCF)\n"
      "\n"
      "Options may stand before, between or after the operands; an operand that starts with '-'\n"
      "follows '--'. An option may be given once.\n"
      "\n"
      "Exit status: 0 done, 1 a file could not be read, built or written, or is damaged,\n"
      "2 wrong arguments.\n";

// Returned by help_text for "build --help". It is plain text, so what it promises about files,
// warnings and statuses has to be kept in step with build() by hand.
constexpr const char* Build_Help
    = "Usage: brevolt-image build PROJECT_DIR [--strict]\n"
      "\n"
      "Compiles RPDOs.xml, TPDOs.xml and ParGen.xml of PROJECT_DIR into the device image\n"
      "PROJECT_DIR/bin/bank.bin, exactly as \"Update Device\" does, creating the bin folder when\n"
      "it is missing, and prints the path written and its size. A PDO file that does not exist\n"
      "gives no entries, a ParGen.xml that does not exist no parameter block. A COB-ID that\n"
      "two PDOs share (385 and 0x181 count as one) is named in a warning on standard error; it\n"
      "changes neither the image nor the exit status.\n"
      "\n"
      "--strict builds only a project that 'brevolt-image check' finds nothing in: otherwise\n"
      "each finding is printed on standard error, nothing is written, and the status is 1.\n"
      "\n"
      "Exit status: 0 written; 1 a file is there but cannot be read (not a regular file, a link\n"
      "that leads nowhere, no permission), is not well-formed XML, a PDO entry lacks its COB-ID or\n"
      "Dimension or holds something other than a number, the image cannot be written, or (with\n"
      "--strict) check finds something (nothing is written then); 2 wrong arguments.\n";

// The 16 MiB bound named here comes from the read limit that read_image applies.
constexpr const char* Show_Help
    = "Usage: brevolt-image show FILE\n"
      "\n"
      "Prints what a device image holds: the header offsets, each receive and transmit PDO\n"
      "(COB-ID in hexadecimal, Dimension), the communication parameters with the names of\n"
      "their list items, and the PDO counts. A COB-ID that two PDOs share is named in a\n"
      "warning on standard error.\n"
      "\n"
      "Exit status: 0 shown; 1 the file cannot be read, is not a regular file, is larger than\n"
      "any image (16 MiB) or is damaged (its offsets do not fit its length); 2 wrong arguments.\n";

// The status 2 cases listed here are the ones unpack() reports through usage_error.
constexpr const char* Unpack_Help
    = "Usage: brevolt-image unpack FILE PROJECT_DIR [--force]\n"
      "\n"
      "Writes the project that the device image FILE holds: PROJECT_DIR/RPDOs.xml and TPDOs.xml,\n"
      "PROJECT_DIR/ParGen.xml when the image has a parameter block, and the image itself as\n"
      "PROJECT_DIR/bin/bank.bin, in the forms the tool's editors write, so that \"Open Project\"\n"
      "shows them. An image holds no mnemonics: the rows get empty ones. 'brevolt-image build'\n"
      "of the folder gives back the same image, byte for byte, unless a note says otherwise.\n"
      "PROJECT_DIR must not exist yet, unless --force is given. A new PROJECT_DIR appears whole\n"
      "or not at all: it is made in a hidden folder beside it and put in place in one step.\n"
      "Its last part must be a name the tool accepts for a project: not blank, without '\"',\n"
      "not starting with a dot (the tool hides those).\n"
      "\n"
      "Exit status: 0 written; 1 the image cannot be read or is damaged (the checks of 'show'),\n"
      "or a file cannot be written (nothing is left of a new PROJECT_DIR then); 2 wrong\n"
      "arguments, a PROJECT_DIR whose name the tool refuses, or PROJECT_DIR exists without\n"
      "--force.\n";

// The kind names listed for --json come from finding_kind_name; the --network part describes
// check_network.
constexpr const char* Check_Help
    = "Usage: brevolt-image check PROJECT_DIR... [--json]\n"
      "  or:  brevolt-image check --network PROJECT_OR_IMAGE... [--json]\n"
      "\n"
      "Runs, without a window, every check the tool's editors run on OK, on each project folder,\n"
      "and prints every finding, one a line: FILE:ROW: message for a PDO table's row (ROW counts\n"
      "the table's rows from 1), FILE: message otherwise. It finds\n"
      "  - an ID Device, Delay or SDO Timeout out of its range, and a list index in ParGen.xml\n"
      "    that selects no item (the dialog shows its default, the image would hold the number);\n"
      "  - each COB-ID and Dimension of the first ten rows of RPDOs.xml and TPDOs.xml (what the\n"
      "    editors show) out of its range;\n"
      "  - typed rows after the row that ends a table (an empty COB-ID);\n"
      "  - rows after the tenth, which the image holds but no editor shows or keeps;\n"
      "  - a CAN identifier given to two PDOs (385 and 0x181 count as one), named at its second use;\n"
      "  - a PDO on an identifier that CANopen keeps for other services (0x000 to 0x07F,\n"
      "    0x101 to 0x180, 0x581 to 0x5FF, 0x601 to 0x67F, 0x6E0 to 0x6FF, 0x701 to 0x7FF) or on\n"
      "    the converter's own emergency identifier, 0x080 + ID Device, with what the network\n"
      "    uses it for (the editors ask before saving one);\n"
      "  - a file that is there but cannot be read or is not well-formed XML, or a PDO entry that\n"
      "    lacks an attribute; such a table takes part in no other check;\n"
      "  - every value the image built from the files would not hold as written, with what it\n"
      "    holds instead: a number with text after it or out of its field (the default, or its\n"
      "    low bits), a check box holding anything but 0 or 1, an element of ParGen.xml that no\n"
      "    parameter has (a misspelt one is named with the parameter meant) or that is given\n"
      "    twice, a parameter whose element is missing (its default), and a table of more\n"
      "    than 255 entries (the image's count byte holds the number modulo 256).\n"
      "A file that does not exist is what the editors make of it: the defaults, an empty table.\n"
      "With --json each finding is one JSON object a line: file, row (null when none), kind\n"
      "(range, list-index, rows-left-out, beyond-grid, duplicate-cob-id, reserved-cob-id,\n"
      "unreadable, not-read, not-as-written, unknown-element, repeated-element, missing-element,\n"
      "count-wraps) and message.\n"
      "\n"
      "With --network the operands are the converters of one bus, each a project folder (as\n"
      "\"Update Device\" would send it) or an image file, and what would collide is printed:\n"
      "two converters with the same ID Device, a COB-ID sent by two converters, and a row\n"
      "that takes or sends another converter's own emergency (0x080 + ID Device), SDO\n"
      "(0x580 and 0x600 + ID Device) or heartbeat (0x700 + ID Device) identifier. Each finding\n"
      "names both converters and their rows; with --json it is one JSON object a line: kind\n"
      "(same-node-id, shared-transmit-cob-id, service-cob-id) and message. An image without a\n"
      "parameter block has no ID Device to compare.\n"
      "\n"
      "Exit status: 0 no findings; 1 findings; 2 wrong arguments or an operand that is no\n"
      "folder; with --network, 2 also for fewer than two operands or one that cannot be used\n"
      "(a project that does not build, an image that cannot be read or is damaged).\n";

// The row comparison by position and the null values described here are produced by the
// ConfigDifference output.
constexpr const char* Diff_Help
    = "Usage: brevolt-image diff A B [--json]\n"
      "\n"
      "Says what differs between A and B, each a project folder or an image file, by name and in\n"
      "the units the editors show, one difference a line:\n"
      "  ID Device: 32 -> 12\n"
      "  CAN bit rate: 125K -> 250K\n"
      "  receive row 2: COB-ID 0x281 -> 0x282, Dimension 2 -> 4\n"
      "  transmit row 3: only in B (COB-ID 0x1A3, Dimension 8)\n"
      "A project is compared as \"Update Device\" would send it (built in memory, nothing is\n"
      "written), an image as it is decoded. Rows are compared by position: the device takes the\n"
      "entries in their order. Mnemonics are compared only when both sides are projects; an image\n"
      "holds none. Nothing is printed when A and B agree. With --json each difference is one\n"
      "JSON object a line: name, a and b (the values, null on the side that lacks it), change.\n"
      "\n"
      "Exit status: 0 A and B agree; 1 they differ; 2 wrong arguments, or an input that cannot be\n"
      "used (a project that does not build, an image that cannot be read or is damaged).\n";

// Prints the reason, then the whole Usage, then a hint. It always returns Exit_Usage, so callers
// can return its result directly.
int usage_error(std::ostream& err, const std::string& why)
{
    err << Program << ": " << printable_text(why) << '\n' << Usage << "Try 'brevolt-image --help'.\n";
    return Exit_Usage;
}

// Like usage_error but without the usage text; it always returns Exit_Error.
int fail(std::ostream& err, const std::string& why)
{
    err << Program << ": " << printable_text(why) << '\n';
    return Exit_Error;
}

// A COB-ID that two PDOs share is no error (the editors let the user keep it), but the device
// cannot tell those PDOs apart: say so on standard error, leaving the output and status alone.
void warn_duplicate_cob_ids(std::ostream& err, const std::vector<DuplicateCobId>& duplicates)
{
    // One warning line per shared COB-ID, in the order the list gives them.
    for (const DuplicateCobId& duplicate : duplicates)
        err << Program << ": warning: " << duplicate_cob_id_text(duplicate) << '\n';
}

// Runs in this order: the optional strict check, the check of the write place, the in-memory
// build, the size check, the warnings, the bin folder, and the write. Any failure before the write
// leaves the project's image untouched.
int build(std::string project_dir, bool strict, std::ostream& out, std::ostream& err)
{
    // The trimmed form is used both in messages and for project_file, so a folder given with a
    // trailing separator behaves the same as one given without.
    project_dir = without_trailing_separators(project_dir);
    // With --strict, every finding is printed, each on its own line, before the single failure
    // message. Status 1 follows whenever there is even one finding.
    if (strict) {
        const std::vector<ProjectFinding> findings = check_project_folder(project_dir);
        for (const ProjectFinding& f : findings)
            err << Program << ": " << printable_text(finding_line(f)) << '\n';
        if (!findings.empty())
            return fail(err,
                        project_dir
                            + ": not built (--strict): the image would not hold the project as "
                              "written, or the editors would refuse or ask about it");
    }
    // Looked at before the build, so that a project that may not be written is not built either.
    if (const auto why = project_write_problem(project_dir))
        return fail(err, project_dir + ": " + *why);

    BankImageBuilder builder;
    try {
        // Only BankBuildError becomes status 1 here; an exception of another type leaves this
        // function.
        builder.Build_Bank_Image(project_file(project_dir, RPDOs_Xml), project_file(project_dir, TPDOs_Xml),
                                 project_file(project_dir, ParGen_Xml));
    } catch (const BankBuildError& e) {
        return fail(err, e.what());
    }
    // Checked after the build and before anything is written, so an image too large for the
    // converter's configuration section is never written.
    if (static_cast<std::size_t>(builder.length()) > bank_format::Section_Size)
        return fail(err,
                    project_dir + ": the image would take " + std::to_string(builder.length())
                        + " bytes, more than the " + std::to_string(bank_format::Section_Size)
                        + " bytes of the converter's configuration section: no converter can hold it");
    // The image holds what the files hold; what nobody chose in it is said on standard error.
    for (const std::string& warning : build_warnings(project_dir, builder))
        err << Program << ": warning: " << warning << '\n';

    // create_directory reports no error when the folder already exists, so only a real failure to
    // create it stops the build.
    const std::string bin_dir = project_file(project_dir, Image_Folder);
    std::error_code ec;
    std::filesystem::create_directory(utf8_path(bin_dir), ec);
    if (ec)
        return fail(err, bin_dir + ": cannot create the folder: " + ec.message());

    // The path is worked out here and printed only after Write_Project_Image returns without
    // throwing.
    const std::string path = image_path(project_dir);
    try {
        // A runtime_error from the write becomes status 1; its own message names the reason.
        builder.Write_Project_Image(project_dir);
    } catch (const std::runtime_error& e) {
        // Refused for the project's place, or not written.
        return fail(err, e.what());
    }
    // Prints the written size in bytes, as builder.length() reports it.
    out << printable_text(path) << ": " << builder.length() << " bytes\n";
    return Exit_Ok;
}

// Reads and decodes the image, prints it on out, then warns on err about shared COB-IDs. A damaged
// or unreadable file gives status 1, while warnings leave the status at 0.
int show(const std::string& path, std::ostream& out, std::ostream& err)
{
    std::string content;
    const auto image = read_image(path, content, err);
    if (!image)
        return Exit_Error;
    print_bank_image(out, path, content.size(), *image);
    warn_duplicate_cob_ids(err, find_duplicate_cob_ids(image->receive, image->transmit));
    return Exit_Ok;
}

// The last part of a folder's path, trailing separators left out.
std::string last_part(const std::string& folder)
{
    // For example, "projects/Alpha/" becomes "projects/Alpha", its last separator sits at position
    // 8, and "Alpha" is returned. A path without a separator is returned whole.
    const std::string dir = without_trailing_separators(folder);
    const auto slash = last_path_separator(dir);
    return slash == std::string::npos ? dir : dir.substr(slash + 1);
}

// The name and the place are checked before the image is read, so a wrong PROJECT_DIR gives status
// 2 even when FILE is also bad. Only after both pass is the image read and unpacked.
int unpack(const std::string& path, const std::string& project_dir, bool force, std::ostream& out, std::ostream& err)
{
    // The tool could not open (or would not even list) a project of another name.
    if (const auto rule = project_name_rule_broken(last_part(project_dir)))
        return usage_error(err, project_dir + ": not a project name the tool accepts: " + *rule);
    // force is passed on so that a folder that already exists is refused only without --force.
    if (const auto problem = project_place_problem(project_dir, force))
        return usage_error(err, project_dir + ": " + *problem);
    std::string content;
    const auto image = read_image(path, content, err);
    // read_image has already said why on err.
    if (!image)
        return Exit_Error;
    try {
        // The decoded image is moved into the unpack, because it is not used again.
        const UnpackedProject project = unpack_bank_image(std::move(*image));
        // The lines returned by write_project_folder go to out; the notes from
        // unpacked_project_notes go to err afterwards, so out holds only the written files.
        for (const std::string& line : write_project_folder(project_dir, project, content, force))
            out << printable_text(line) << '\n';
        for (const std::string& note : unpacked_project_notes(project))
            err << Program << ": note: " << printable_text(note) << '\n';
    } catch (const ProjectFolderExists&) {
        // It appeared while the project was made; nothing was written into it.
        return usage_error(err, project_dir + ": already exists (--force writes into it)");
    } catch (const std::exception& e) {
        // Any other exception, including a failed write, becomes status 1 with its message.
        return fail(err, e.what());
    }
    return Exit_Ok;
}

// The hand-written help of the program and of each command, in place of CLI11's own.
std::string help_text(const CLI::App* app)
{
    // Chooses the text by the name of the app asking for help. The root app, and any name not
    // matched here, gets Usage followed by Main_Help.
    const std::string name = app->get_name();
    if (name == "build")
        return Build_Help;
    if (name == "show")
        return Show_Help;
    if (name == "unpack")
        return Unpack_Help;
    if (name == "check")
        return Check_Help;
    if (name == "diff")
        return Diff_Help;
    if (name == "export")
        return Export_Help;
    if (name == "import")
        return Import_Help;
    if (name == Import_Eds_Command)
        return Import_Eds_Help;
    return std::string(Usage) + '\n' + Main_Help;
}

// Why CLI11 refused the arguments: the first one it did not expect, named in words, or else its
// own message ("FILE is required").
std::string why_refused(const CLI::App& app, const CLI::ParseError& e, std::span<const std::string_view> args)
{
    // The arguments CLI11 left unused, with those of subcommands included.
    std::vector<std::string> unexpected = app.remaining(true);
    // CLI11 keeps the "--" it met among them.
    const auto marker = std::find(args.begin(), args.end(), "--");
    if (const auto kept = std::find(unexpected.begin(), unexpected.end(), "--");
        marker != args.end() && kept != unexpected.end())
        unexpected.erase(kept);
    // Nothing was left over, so the failure is of another kind (a missing operand, for example),
    // and CLI11's own message is used.
    if (unexpected.empty())
        return e.what();
    const std::string& first = unexpected.front();
    // After "--" it is an operand, whatever it looks like.
    if (first.starts_with("-") && std::find(args.begin(), marker, first) != marker)
        return "unknown option '" + first + "'";
    // No command was parsed, so the first leftover stands where a command belongs: "brevolt-image
    // frob" gives "unknown command 'frob'".
    if (app.get_subcommands().empty())
        return "unknown command '" + first + "'";
    return "one operand too many: '" + first + "'";
}

} // namespace

// Builds the command-line parser, parses args, checks what CLI11 does not, and returns the status
// of the one command that ran.
int run_brevolt_image(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    CLI::App app(Main_Help, Program);
    // Set before the commands are added: they take the parent's help flag and formatter.
    app.formatter_fn([](const CLI::App* a, const std::string&, CLI::AppFormatMode) { return help_text(a); });
    // file and project_dir are shared by several commands; this is safe because at most one
    // command is parsed.
    std::string file;
    std::string project_dir;
    bool force = false;
    CLI::App* build_command = app.add_subcommand("build");
    build_command->add_option("PROJECT_DIR", project_dir)->required();
    bool strict = false;
    // disable_flag_override refuses a value on the flag, so "--strict=false" is an error rather
    // than turning the flag off.
    CLI::Option* strict_flag = build_command->add_flag("--strict", strict)->disable_flag_override();
    CLI::App* show_command = app.add_subcommand("show");
    show_command->add_option("FILE", file)->required();
    CLI::App* unpack_command = app.add_subcommand("unpack");
    unpack_command->add_option("FILE", file)->required();
    unpack_command->add_option("PROJECT_DIR", project_dir)->required();
    CLI::Option* force_flag = unpack_command->add_flag("--force", force)->disable_flag_override();
    std::vector<std::string> project_dirs;
    // Shared by check and diff; only the command that was parsed reads it.
    bool json = false;
    CLI::App* check_command = app.add_subcommand("check");
    // expected(1, -1) takes one or more folders; all of them go to project_dirs.
    check_command->add_option("PROJECT_DIR", project_dirs)->required()->expected(1, -1);
    CLI::Option* check_json_flag = check_command->add_flag("--json", json)->disable_flag_override();
    bool network = false;
    CLI::Option* network_flag = check_command->add_flag("--network", network)->disable_flag_override();
    std::string side_a;
    std::string side_b;
    CLI::App* diff_command = app.add_subcommand("diff");
    diff_command->add_option("A", side_a)->required();
    diff_command->add_option("B", side_b)->required();
    CLI::Option* diff_json_flag = diff_command->add_flag("--json", json)->disable_flag_override();
    // Left empty when the option is not given; export_tables decides what having neither or both
    // means.
    std::optional<std::string> tables_file, dbc_file;
    CLI::App* export_command = app.add_subcommand("export");
    export_command->add_option("PROJECT_DIR", project_dir)->required();
    CLI::Option* tables_option = export_command->add_option("--tables", tables_file);
    CLI::Option* dbc_option = export_command->add_option("--dbc", dbc_file);
    CLI::App* import_command = app.add_subcommand("import");
    import_command->add_option("PROJECT_DIR", project_dir)->required();
    import_command->add_option("FILE", file)->required();
    ImportEdsArguments import_eds_arguments;
    CLI::App* import_eds_command = add_import_eds_command(app, import_eds_arguments);
    // At most one command. Zero is allowed so that --help and --version can stand alone; without
    // them, a missing command ends at "a command is needed".
    app.require_subcommand(0, 1);
    // The program's own --help and --version stand alone; CLI11's help flag would show a
    // command's help for "--help build" too.
    app.set_help_flag();
    bool help = false;
    bool version = false;
    // Added after set_help_flag() removed the built-in one, so the root's -h and --help only set
    // help; each command keeps the help flag it took when it was added.
    CLI::Option* help_flag = app.add_flag("-h,--help", help)->disable_flag_override();
    CLI::Option* version_flag = app.add_flag("--version", version)->disable_flag_override();

    try {
        app.parse(std::vector<std::string>(args.rbegin(), args.rend())); // CLI11 takes them last first
    } catch (const CLI::CallForHelp&) {
        // CallForHelp can come from a command's help flag; app.help() gives that command's text
        // through the formatter.
        out << app.help(); // a command's --help: its own text
        return Exit_Ok;
    } catch (const CLI::ParseError& e) {
        // Every other parse failure is status 2, with the reason why_refused finds.
        return usage_error(err, why_refused(app, e, args));
    }
    // Each of these may be given at most once: "check a --json --json" counts 2 and ends with
    // status 2. tables_option and dbc_option are options with values, checked the same way.
    for (const CLI::Option* flag : {help_flag, version_flag, force_flag, check_json_flag, network_flag, diff_json_flag,
                                    strict_flag, tables_option, dbc_option}) {
        if (flag->count() > 1)
            return usage_error(err, flag->get_name() + " is given more than once");
    }

    // --help and --version must stand alone. For example, "--help build" parses the build command
    // and is refused here, as is "--help --version".
    if (help || version) {
        if ((help && version) || !app.get_subcommands().empty())
            return usage_error(err, std::string(help ? "--help" : "--version") + " takes no arguments");
        if (help)
            out << help_text(&app);
        else
            out << Program << ' ' << brevolt_version << '\n';
        return Exit_Ok;
    }
    if (build_command->parsed())
        return build(project_dir, strict, out, err);
    if (show_command->parsed())
        return show(file, out, err);
    if (unpack_command->parsed())
        return unpack(file, project_dir, force, out, err);
    // Both branches handle the check command, so --network has to be tested before the plain
    // check.
    if (check_command->parsed() && network)
        return check_network(project_dirs, json, out, err);
    if (check_command->parsed())
        return check_projects(project_dirs, json, out, err);
    if (diff_command->parsed())
        return diff_configurations(side_a, side_b, json, out, err);
    if (export_command->parsed())
        return export_tables(project_dir, tables_file, dbc_file, out, err);
    if (import_command->parsed())
        return import_tables(project_dir, file, out, err);
    if (import_eds_command->parsed())
        return import_eds(import_eds_arguments, out, err);
    // Reached when no command, --help or --version was given, for example with no arguments at
    // all.
    return usage_error(err, "a command is needed");
}
