/*
 * Implements the import-eds command in two steps. add_import_eds_command registers the two
 * operands and a --node-id option, whose callback checks the value and stores it in the
 * ImportEdsArguments that import_eds later receives. import_eds checks that the project can be
 * written and reads the device's PDO tables. It then checks both target file places, writes the
 * receive table and then the transmit table, and prints the notes about left-out PDOs last. Every
 * failure goes through fail, which prefixes the program name and returns Exit_Error.
 */
#include "configurator/cli/import_eds_command.h"

#include "configurator/cli/image_commands.h"
#include "platform/app_dir.h"
#include "platform/int_text.h"
#include "platform/message_text.h"
#include "project/eds_file.h"
#include "project/eds_pdo_import.h"
#include "project/pdo_file.h"
#include "project/project_layout.h"
#include "project/project_write_place.h"

#include <CLI/CLI.hpp>

#include <ostream>
#include <system_error>
#include <vector>

const char* const Import_Eds_Help
    = "Usage: brevolt-image import-eds PROJECT_DIR FILE --node-id N\n"
      "\n"
      "Replaces the PDO tables of PROJECT_DIR with the PDOs of a peer device, read from its EDS\n"
      "or DCF file FILE: what the device transmits (its TPDOs, 1800h-19FFh with their mappings\n"
      "1A00h-1BFFh) becomes the converter's receive table, RPDOs.xml; what it receives (its\n"
      "RPDOs, 1400h-15FFh and 1600h-17FFh) the transmit table, TPDOs.xml. Each row gets the\n"
      "PDO's COB-ID, the bytes its mapping holds as Dimension and the names of the mapped\n"
      "objects as Mnemonic. $NODEID in the file stands for N, the device's node id (1 to 127);\n"
      "a DCF's ParameterValue is taken before DefaultValue. The whole tables are replaced, rows\n"
      "typed before included. Left out, and named on standard error: a PDO marked invalid (bit 31\n"
      "of its COB-ID), one with a 29-bit identifier, one whose mapping is no whole number of\n"
      "bytes or more than 8, and those past the tenth of a table.\n"
      "\n"
      "Exit status: 0 written; 1 FILE cannot be read or holds a line that cannot be taken (named\n"
      "FILE:LINE), or the project cannot be written (nothing is written then); 2 wrong arguments.\n";

CLI::App* add_import_eds_command(CLI::App& app, ImportEdsArguments& arguments)
{
    CLI::App* command = app.add_subcommand(Import_Eds_Command);
    command->add_option("PROJECT_DIR", arguments.project_dir)->required();
    command->add_option("FILE", arguments.file)->required();
    // Every --node-id given reaches the function, so that a second one is refused as the
    // program refuses every option given twice.
    command
        ->add_option_function<std::vector<std::string>>(
            "--node-id",
            [&arguments](const std::vector<std::string>& texts) {
                // With TakeAll and expected(1), each --node-id on the command line adds one text,
                // so giving the option twice yields two texts and is refused here.
                if (texts.size() > 1)
                    throw CLI::ValidationError("--node-id is given more than once");
                // parse_int_text gives no value for text that is not a whole number, and the
                // bounds then refuse for example '0' or '128' while '5' passes.
                const auto n = parse_int_text(texts.front());
                if (!n || *n < static_cast<int>(Eds_First_Node_Id) || *n > static_cast<int>(Eds_Last_Node_Id))
                    throw CLI::ValidationError("--node-id",
                                               "a node id is a number from 1 to 127, not '" + texts.front() + "'");
                // After the range check *n is at least 1, so converting it to unsigned keeps its
                // value.
                arguments.node_id = static_cast<unsigned>(*n);
            })
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->required();
    return command;
}

namespace {

int fail(std::ostream& err, const std::string& why)
{
    err << "brevolt-image: " << printable_text(why) << '\n';
    return Exit_Error;
}

std::string rows_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " row" : " rows"); }

} // namespace

int import_eds(const ImportEdsArguments& arguments, std::ostream& out, std::ostream& err)
{
    const std::string project_dir = without_trailing_separators(arguments.project_dir);
    // The project is checked before the EDS file is read, so a folder that may not be written
    // fails without parsing anything.
    if (const auto why = project_write_problem(project_dir))
        return fail(err, project_dir + ": " + *why);
    EdsPdoTables tables;
    try {
        // read_eds_pdo_tables throws when the file cannot be read or a line cannot be taken, and
        // its message is reported unchanged.
        tables = read_eds_pdo_tables(arguments.file, arguments.node_id);
    } catch (const std::exception& e) { // the file unread, or a line of it bad
        return fail(err, e.what());
    }
    const std::string receive_file = project_file(project_dir, RPDOs_Xml);
    const std::string transmit_file = project_file(project_dir, TPDOs_Xml);
    try {
        // Both places are looked at before either file is written.
        check_project_file_place(receive_file);
        check_project_file_place(transmit_file);
        // Receive is written before transmit, and each file's line is printed right after its
        // write succeeds.
        write_pdo_file(receive_file, PdoDirection::Receive, tables.receive.rows);
        out << printable_text(receive_file) << ": replaced with " << rows_text(tables.receive.rows.size())
            << " from the device's transmit PDOs\n";
        write_pdo_file(transmit_file, PdoDirection::Transmit, tables.transmit.rows);
        out << printable_text(transmit_file) << ": replaced with " << rows_text(tables.transmit.rows.size())
            << " from the device's receive PDOs\n";
    } catch (const std::exception& e) {
        return fail(err, e.what());
    }
    // Notes about left-out PDOs are printed only after both files were written, the receive
    // table's first. Any failure above returns before them.
    for (const EdsPdoTable* table : {&tables.receive, &tables.transmit})
        for (const std::string& note : table->left_out)
            err << "brevolt-image: note: " << printable_text(note) << '\n';
    return Exit_Ok;
}
