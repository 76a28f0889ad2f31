/*
 * Implements export and import of a project's two PDO tables. export_tables reads every row of
 * RPDOs.xml and TPDOs.xml and builds the CSV and DBC texts in memory. Only then does it write each
 * text to its file or to standard output. import_tables checks the project folder, reads and
 * checks a CSV, warns on shared COB-IDs, and writes the receive table and then the transmit table.
 * The helpers in the anonymous namespace report runtime failures with Exit_Error, and usage errors
 * with a hint to --help and Exit_Usage.
 */
#include "configurator/cli/table_export.h"

#include "configurator/cli/image_commands.h"
#include "platform/app_dir.h"
#include "platform/atomic_file.h"
#include "platform/message_text.h"
#include "platform/program_start.h"
#include "platform/regular_file.h"
#include "platform/utf8_path.h"
#include "project/dbc_file.h"
#include "project/duplicate_cob_ids.h"
#include "project/pdo_csv.h"
#include "project/pdo_file.h"
#include "project/project_layout.h"
#include "project/project_write_place.h"

#include <filesystem>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <system_error>
#include <vector>

const char* const Export_Help
    = "Usage: brevolt-image export PROJECT_DIR [--tables FILE.csv] [--dbc FILE.dbc]\n"
      "\n"
      "Writes the PDO tables of PROJECT_DIR (RPDOs.xml and TPDOs.xml) for other tools; at least\n"
      "one option is needed, and one FILE may be '-', standard output.\n"
      "  --tables FILE.csv  both tables as CSV for spreadsheet programs (RFC 4180: UTF-8, CRLF\n"
      "                     line ends, fields with a comma, a quote or a line break quoted): the\n"
      "                     header Table,Row,COB-ID,Dimension,Mnemonic, then one line per row,\n"
      "                     the receive rows first; Table is receive or transmit, Row counts each\n"
      "                     table's rows from 1, the cells are the texts as the files hold them.\n"
      "                     'brevolt-image import' reads it back.\n"
      "  --dbc FILE.dbc     a CAN database for bus monitors: the converter as node KX73914, one\n"
      "                     message per row, named RPDO<row>_<mnemonic> or TPDO<row>_<mnemonic>\n"
      "                     (letters, digits and '_', at most 32 characters), its COB-ID the\n"
      "                     identifier and its Dimension the length; the converter sends the\n"
      "                     transmit rows; one signal, Data, holds the message's bytes. Every row\n"
      "                     must pass the editors' checks.\n"
      "Every row of the files is written, those past the tenth too, which the image holds but no\n"
      "editor shows. A PDO file that does not exist is an empty table. FILE is replaced whole or\n"
      "not at all; a link in its place is replaced by the file, never written through. A COB-ID\n"
      "that two rows share is named in a warning on standard error when a DBC is written.\n"
      "\n"
      "Exit status: 0 written; 1 a PDO file cannot be read, a row fails the check a DBC needs, or\n"
      "FILE cannot be written (nothing is written then); 2 wrong arguments, or PROJECT_DIR is no\n"
      "folder.\n";

const char* const Import_Help
    = "Usage: brevolt-image import PROJECT_DIR FILE.csv\n"
      "\n"
      "Replaces RPDOs.xml and TPDOs.xml of PROJECT_DIR with the tables of FILE.csv, as the\n"
      "editors' OK writes them: the CSV that 'export --tables' wrote gives back the same files,\n"
      "byte for byte. The first line names the columns Table, Row, COB-ID, Dimension and Mnemonic,\n"
      "each once, in any order; a byte order mark, LF line ends and empty lines are taken. FILE is\n"
      "refused, and nothing written, for anything the editors refuse on OK (a COB-ID or Dimension\n"
      "out of its range, COB-ID 0 in the transmit table, an empty COB-ID, which would end the\n"
      "table) and anything their grids cannot hold: more than ten rows in a table, rows out of\n"
      "order, a cell holding a line break, a tab or another control character. So is text that is\n"
      "not UTF-8, a column missing, unknown or named twice, a line whose fields do not match the\n"
      "header, a quote left open. Each refusal names FILE's line and the column. A COB-ID that two\n"
      "rows share is named in a warning on standard error, as the editors ask about it.\n"
      "\n"
      "Exit status: 0 written; 1 FILE cannot be read or is refused, or the project's files cannot\n"
      "be written; 2 wrong arguments.\n";

namespace {

constexpr const char* Program = "brevolt-image";
// Either option takes '-' as its path to mean standard output.
constexpr std::string_view Standard_Output = "-";
// Far more than two tables of ten rows take, however long their mnemonics; a larger file is
// no table of this tool's.
constexpr std::size_t Csv_Limit = 16 * 1024 * 1024;

int fail(std::ostream& err, const std::string& why)
{
    err << Program << ": " << printable_text(why) << '\n';
    return Exit_Error;
}

int usage_error(std::ostream& err, const std::string& why)
{
    err << Program << ": " << printable_text(why) << "\nTry 'brevolt-image --help'.\n";
    return Exit_Usage;
}

// COB-ID texts of both tables are compared together. Each item find_duplicate_cob_ids returns
// becomes one warning line, and the exit status is left unchanged.
void warn_duplicates(std::ostream& err, const std::vector<PdoEntry>& receive, const std::vector<PdoEntry>& transmit)
{
    for (const DuplicateCobId& duplicate : find_duplicate_cob_ids(cob_id_texts(receive), cob_id_texts(transmit)))
        err << Program << ": warning: " << printable_text(duplicate_cob_id_text(duplicate)) << '\n';
}

// Every row of a PDO file, or a message naming the file when they cannot be had.
std::vector<PdoEntry> every_row(const std::string& path)
{
    // The largest size_t as the row limit means no row is cut off, including rows past the tenth.
    // Both error and unread become exceptions, so a file read only in part is never exported.
    PdoFileContents contents = read_pdo_file(path, std::numeric_limits<std::size_t>::max());
    if (contents.error)
        throw std::runtime_error(*contents.error);
    if (contents.unread)
        throw std::runtime_error(*contents.unread);
    return std::move(contents.rows);
}

// Holds one pending output: its path, where '-' means standard output, and the whole text prepared
// for it.
struct Output {
    std::string path;
    std::string text;
};

} // namespace

int export_tables(const std::string& project_dir, const std::optional<std::string>& csv,
                  const std::optional<std::string>& dbc, std::ostream& out, std::ostream& err)
{
    if (!csv && !dbc)
        return usage_error(err, "export needs --tables FILE.csv, --dbc FILE.dbc or both");
    // Two texts on one standard output could not be told apart, so naming '-' for both is refused.
    if (csv && dbc && *csv == Standard_Output && *dbc == Standard_Output)
        return usage_error(err, "only one of --tables and --dbc can write to standard output ('-')");
    const std::string dir = without_trailing_separators(project_dir);
    std::error_code ec;
    // The error_code overload keeps is_directory from throwing, so an error while looking counts
    // as no folder and gives a usage error.
    if (!std::filesystem::is_directory(utf8_path(dir), ec))
        return usage_error(err, dir + ": no such project folder");

    std::vector<PdoEntry> receive, transmit;
    try {
        // A read failure in either file returns before any output is built or written.
        receive = every_row(project_file(dir, RPDOs_Xml));
        transmit = every_row(project_file(dir, TPDOs_Xml));
    } catch (const std::runtime_error& e) {
        return fail(err, std::string(e.what()) + ": nothing was exported");
    }

    // Both made before either is written, so that a refused DBC leaves the CSV unwritten too.
    std::vector<Output> outputs;
    if (csv)
        outputs.push_back({*csv, pdo_tables_csv(receive, transmit)});
    if (dbc) {
        try {
            // dbc_text throws std::invalid_argument for a row the DBC cannot take, and that
            // message is added to the refusal.
            outputs.push_back({*dbc, dbc_text(receive, transmit)});
        } catch (const std::invalid_argument& e) {
            return fail(err,
                        *dbc + ": a CAN database needs every row to pass the editors' checks, and " + e.what()
                            + ": nothing was exported");
        }
        // Shared COB-IDs are warned about only when a DBC is requested, and only after it was
        // built.
        warn_duplicates(err, receive, transmit);
    }
    // Computed once, so that when one output goes to standard output, the byte-count lines of the
    // other output are not mixed into it.
    const bool to_standard_output = (csv && *csv == Standard_Output) || (dbc && *dbc == Standard_Output);
    for (const Output& output : outputs) {
        if (output.path == Standard_Output) {
            // Flushing before switching to binary, and again after the text, keeps earlier
            // buffered output from mixing with the file's bytes.
            out.flush();
            binary_standard_output(); // the file's CRLF as it is
            out << output.text;
            out.flush();
            continue;
        }
        try {
            // Outputs are written in the order they were added, CSV first. A failure here returns
            // at once, and a file written before it stays written.
            replace_file_contents(output.path, output.text);
        } catch (const std::system_error& e) {
            return fail(err, e.what());
        }
        // Standard output holds the other file then, and nothing else.
        if (!to_standard_output)
            out << printable_text(output.path) << ": " << output.text.size() << " bytes\n";
    }
    return Exit_Ok;
}

int import_tables(const std::string& project_dir, const std::string& csv, std::ostream& out, std::ostream& err)
{
    const std::string dir = without_trailing_separators(project_dir);
    // Looked at first, so that a project that may not be written is not read for nothing.
    if (const auto why = project_write_problem(dir))
        return fail(err, dir + ": " + *why);
    std::string text;
    try {
        // read_regular_file is given Csv_Limit, 16 MiB, as its cap, and a FileReadError it throws
        // is reported with its own message.
        text = read_regular_file(csv, Csv_Limit);
    } catch (const FileReadError& e) {
        return fail(err, e.what());
    }
    // Every problem is collected, not only the first, so one run reports all refused lines, each
    // named with the CSV's name and its line.
    const PdoCsvTables tables = read_pdo_tables_csv(text);
    if (!tables.problems.empty()) {
        for (const PdoCsvProblem& problem : tables.problems)
            err << Program << ": " << printable_text(pdo_csv_problem_line(csv, problem)) << '\n';
        return fail(err, dir + ": nothing was written");
    }
    // Warnings are printed before writing and do not stop it.
    warn_duplicates(err, tables.receive, tables.transmit);
    const std::string files[2] = {project_file(dir, RPDOs_Xml), project_file(dir, TPDOs_Xml)};
    try {
        // Separate try blocks tell which write failed. If only the transmit write fails, the
        // receive file already holds the new table, and the message asks for another import.
        write_pdo_file(files[0], PdoDirection::Receive, tables.receive);
    } catch (const std::exception& e) {
        return fail(err, std::string(e.what()) + ": nothing was written");
    }
    try {
        write_pdo_file(files[1], PdoDirection::Transmit, tables.transmit);
    } catch (const std::exception& e) {
        return fail(err,
                    std::string(e.what()) + ": " + files[0] + " holds the receive table of " + csv
                        + " already; import again once the transmit table can be written");
    }
    // Each file's count of written rows, with "row" for exactly one.
    out << printable_text(files[0]) << ": " << tables.receive.size()
        << (tables.receive.size() == 1 ? " row\n" : " rows\n");
    out << printable_text(files[1]) << ": " << tables.transmit.size()
        << (tables.transmit.size() == 1 ? " row\n" : " rows\n");
    return Exit_Ok;
}
