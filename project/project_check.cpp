/*
 * Checks a project folder's three files the way the editors read them and collects what they would
 * refuse or store differently. check_project_folder runs the ParGen.xml checks, then
 * check_pdo_file for the receive file and then the transmit file, and each appends to one shared
 * findings vector in that order. The two tables come back as optional vectors. They then feed the
 * duplicate COB-ID check and the reserved-identifier check, and a table whose file could not be
 * read takes part in those checks as an empty table. finding_line turns each finding into one
 * output line.
 */
#include "project/project_check.h"

#include "platform/int_text.h"
#include "platform/message_text.h"
#include "platform/regular_file.h"
#include "platform/xml_document.h"
#include "project/comm_param_table.h"
#include "project/comm_params.h"
#include "project/duplicate_cob_ids.h"
#include "project/par_gen_file.h"
#include "project/par_gen_storage.h"
#include "project/pdo_file.h"
#include "project/pdo_table.h"
#include "project/project_layout.h"
#include "project/reserved_cob_ids.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <tuple>
#include <utility>

namespace {

// A reader's message names the file first; the finding names it apart.
std::string without_file(const std::string& message, const std::string& path)
{
    // A message is cut only when it starts with exactly "PATH: ". For example, "p/ParGen.xml: bad
    // root" becomes "bad root", and any other message is returned whole.
    const std::string prefix = path + ": ";
    return message.starts_with(prefix) ? message.substr(prefix.size()) : message;
}

const CommParamRow& row_named(std::string_view name)
{
    // The name must be a row of Comm_Param_Table, because the result of find_if is dereferenced
    // without a comparison against the end of the table.
    return *std::ranges::find_if(Comm_Param_Table, [name](const CommParamRow& row) { return row.name == name; });
}

// A finding's message, and what the image stores instead when that is not what was written.
std::string with_stored(std::string message, const std::string& stored)
{
    // An empty stored text means the image keeps the value as written, so the message stands
    // alone.
    return stored.empty() ? message : message + ": " + stored;
}

// What the image stores of a PDO cell the editor refuses, when it is not the number written: the
// low bits of its field, or no image at all for a text that is no number.
std::string stored_cell(PdoColumn column, const std::string& text)
{
    // A text that does not parse as a number gets its own sentence, and the bit narrowing below is
    // only applied to parsed values.
    const auto written = parse_int_text(text);
    if (!written)
        return "it is no number, so no image can be built";
    // A COB-ID cell keeps 16 bits and every other column keeps 8. For example, 300 in an 8-bit
    // column becomes 44, so the text reads "the image stores 44".
    if (column == PdoColumn::COB_ID) {
        const auto stored = static_cast<std::uint16_t>(*written);
        return stored == *written ? std::string() : "the image stores " + hex_cob_id(stored);
    }
    const auto stored = static_cast<std::uint8_t>(*written);
    return stored == *written ? std::string() : "the image stores " + std::to_string(unsigned{stored});
}

void check_par_gen(const std::string& path, std::vector<ProjectFinding>& findings)
{
    ParGenContents contents;
    try {
        // A parse failure gives one Unreadable finding with row 0, and none of the file's other
        // checks run.
        contents = read_par_gen_file_checked(path);
    } catch (const XmlError& e) {
        findings.push_back({path, 0, FindingKind::Unreadable, without_file(e.what(), path)});
        return;
    }
    if (contents.unread)
        findings.push_back({path, 0, FindingKind::NotRead, without_file(*contents.unread, path)});
    for (const CommParamProblem& p : comm_param_problems(contents.params))
        findings.push_back({path, 0, FindingKind::Range,
                            with_stored(std::string(p.name) + " " + quoted_value(p.value) + " is not between "
                                            + std::to_string(p.low) + " and " + std::to_string(p.high),
                                        stored_instead(row_named(p.name), p.value))});
    // Each index outside its list is reported with the editor's default item and what the image
    // keeps. For example, a list of 4 items gives "(0 to 3)".
    for (const UnlistedIndex& u : contents.unlisted) {
        const CommParamRow& row = row_named(u.name);
        std::string stored = stored_instead(row, u.value);
        findings.push_back(
            {path, 0, FindingKind::ListIndex,
             std::string(u.name) + " " + quoted_value(u.value) + " is no index of its list (0 to "
                 + std::to_string(u.item_count - 1) + "): the editor shows the default, "
                 + std::string(row.items[static_cast<std::size_t>(row.default_value)]) + "; "
                 + (stored.empty() ? "the image stores " + u.value + ", which selects no item" : stored)});
    }
    // These element findings are appended last, so they follow this file's value findings.
    const std::vector<ProjectFinding> elements = par_gen_element_findings(path);
    findings.insert(findings.end(), elements.begin(), elements.end());
}

// The table the editor shows, or nothing when its file cannot be read. counted: the image has a
// parameter block, which holds the table's count.
std::optional<std::vector<PdoEntry>> check_pdo_file(const std::string& path, PdoDirection direction, bool counted,
                                                    std::vector<ProjectFinding>& findings)
{
    PdoFileContents contents = read_pdo_file(path, std::numeric_limits<std::size_t>::max());
    // A file that cannot be read yields std::nullopt, and check_project_folder then treats its
    // table as empty for the later checks.
    if (contents.error) {
        findings.push_back({path, 0, FindingKind::Unreadable, without_file(*contents.error, path)});
        return std::nullopt;
    }
    if (contents.unread)
        findings.push_back({path, 0, FindingKind::NotRead, without_file(*contents.unread, path)});
    // The range checks see only the table pdo_table makes of the rows, while the rows-left-out and
    // beyond-grid checks look at every row read.
    const std::span<const PdoEntry> table = pdo_table(contents.rows);
    const auto problems
        = direction == PdoDirection::Receive ? receive_table_problems(table) : transmit_table_problems(table);
    for (const PdoCellProblem& p : problems)
        findings.push_back({path, p.row, FindingKind::Range,
                            with_stored(pdo_cell_problem_text(direction, p), stored_cell(p.column, p.value))});
    const RowsLeftOut left = rows_left_out(contents.rows);
    if (!left.rows.empty()) {
        // The wording is chosen by whether the first lost row is the gap row itself. With gap row
        // 3 and lost rows {3, 4}, row 3 "has no COB-ID and ends the table" and the rows "are not
        // part of it". With lost rows {5} only, row 5 "lies after the empty" row 3.
        const bool one = left.rows.size() == 1;
        const std::string gap = std::string(pdo_table_word(direction)) + " row " + std::to_string(left.gap_row);
        // A row with a Dimension or Mnemonic but no COB-ID is lost itself, not only what follows.
        std::string message = left.rows.front() == left.gap_row ? gap + " has no COB-ID and ends the table: "
                + row_list(left.rows) + (one ? " is" : " are") + " not part of it"
                                                                : row_list(left.rows) + (one ? " lies" : " lie")
                + " after the empty " + gap + " and " + (one ? "is" : "are") + " not part of the table";
        // The finding is placed at the first row that is lost.
        findings.push_back({path, left.rows.front(), FindingKind::RowsLeftOut, std::move(message)});
    }
    if (contents.rows.size() > Pdo_Grid_Rows) {
        // Rows are counted from 1, so the first row past the grid is Pdo_Grid_Rows + 1. With 10
        // grid rows and 12 rows in the file, rows 11 to 12 are named in the plural.
        const std::size_t first = Pdo_Grid_Rows + 1, last = contents.rows.size();
        const std::string rows = std::string(pdo_table_word(direction)) + " " + row_range(first, last);
        findings.push_back({path, first, FindingKind::BeyondGrid,
                            rows + (first == last ? " lies" : " lie") + " beyond the editor's "
                                + std::to_string(Pdo_Grid_Rows) + " rows: the image built from the file holds "
                                + (first == last ? "it, but the editor neither shows it nor keeps it"
                                                 : "them, but the editor neither shows them nor keeps them")
                                + " when the table is saved"});
    }
    // The builder takes every entry of the file; the block counts them in a byte.
    if (counted && contents.entries > 0xFF)
        findings.push_back(
            {path, 0, FindingKind::CountWraps,
             "the " + std::string(pdo_table_word(direction)) + " table has " + std::to_string(contents.entries)
                 + " entries, but the image counts them in one byte: it stores "
                 + std::to_string(contents.entries % 256) + " (" + std::to_string(contents.entries) + " modulo 256)"});
    // The rows are copied out, so the result does not depend on contents, which ends with this
    // call.
    return std::vector<PdoEntry>(table.begin(), table.end());
}

// Rows on identifiers the network keeps, with the converter's own emergency identifier from the
// node id the communication parameters give (none when they cannot be read or refuse it).
void check_reserved_cob_ids(const std::string& par_gen, const std::string (&files)[2],
                            std::span<const PdoEntry> receive, std::span<const PdoEntry> transmit,
                            std::vector<ProjectFinding>& findings)
{
    // node_id stays empty when ParGen.xml throws, and the reserved-identifier check then runs
    // without the emergency identifier.
    std::optional<unsigned> node_id;
    try {
        node_id = node_id_of(read_par_gen_file(par_gen).CANopen_ID);
    } catch (const XmlError&) {
        // Said as the file's own finding.
    }
    // Each table is paired with its own file, so every finding names RPDOs.xml or TPDOs.xml.
    for (const auto& [direction, table, file] :
         {std::tuple{PdoDirection::Receive, receive, files[0]}, std::tuple{PdoDirection::Transmit, transmit, files[1]}})
        for (const ReservedCobIdFinding& f : reserved_cob_id_rows(direction, table, node_id))
            findings.push_back({file, f.row, FindingKind::ReservedCobId, f.text});
}

} // namespace

const char* finding_kind_name(FindingKind kind)
{
    switch (kind) {
    case FindingKind::Unreadable: return "unreadable";
    case FindingKind::NotRead: return "not-read";
    case FindingKind::Range: return "range";
    case FindingKind::ListIndex: return "list-index";
    case FindingKind::RowsLeftOut: return "rows-left-out";
    case FindingKind::DuplicateCobId: return "duplicate-cob-id";
    case FindingKind::BeyondGrid: return "beyond-grid";
    case FindingKind::NotAsWritten: return "not-as-written";
    case FindingKind::UnknownElement: return "unknown-element";
    case FindingKind::RepeatedElement: return "repeated-element";
    case FindingKind::MissingElement: return "missing-element";
    case FindingKind::CountWraps: return "count-wraps";
    case FindingKind::ReservedCobId: return "reserved-cob-id";
    }
    // This line is reached only for a value outside the enumerators, because the switch has a case
    // for each of the thirteen.
    return "";
}

std::vector<ProjectFinding> check_project_folder(const std::string& dir)
{
    std::vector<ProjectFinding> findings;
    const std::string par_gen = project_file(dir, ParGen_Xml);
    check_par_gen(par_gen, findings);
    // Without ParGen.xml the image has no parameter block, and so no counts.
    const bool counted = !check_regular_file(par_gen).missing();
    const std::string files[2] = {project_file(dir, RPDOs_Xml), project_file(dir, TPDOs_Xml)};
    const auto receive = check_pdo_file(files[0], PdoDirection::Receive, counted, findings);
    const auto transmit = check_pdo_file(files[1], PdoDirection::Transmit, counted, findings);

    // A table that could not be read contributes no identifiers here.
    const std::vector<std::string> receive_ids = cob_id_texts(receive.value_or(std::vector<PdoEntry>{}));
    const std::vector<std::string> transmit_ids = cob_id_texts(transmit.value_or(std::vector<PdoEntry>{}));
    for (const DuplicateCobId& duplicate : find_duplicate_cob_ids(receive_ids, transmit_ids)) {
        // Named at its second use: the row that repeats an identifier already given.
        const CobIdUse& repeat = duplicate.uses[1];
        // The file index comes from the table of the repeating use, so the finding lands in
        // RPDOs.xml or TPDOs.xml accordingly.
        findings.push_back({files[repeat.table == PdoDirection::Receive ? 0 : 1], repeat.row,
                            FindingKind::DuplicateCobId, duplicate_cob_id_text(duplicate)});
    }
    // ParGen.xml is read a second time here, only for its node id, and its errors were already
    // reported by check_par_gen.
    check_reserved_cob_ids(project_file(dir, ParGen_Xml), files, receive.value_or(std::vector<PdoEntry>{}),
                           transmit.value_or(std::vector<PdoEntry>{}), findings);
    return findings;
}

std::string finding_line(const ProjectFinding& f)
{
    std::string line = f.file;
    // Row 0 means the finding has no row, giving "FILE: message"; row 4 gives "FILE:4: message".
    if (f.row != 0)
        line.append(":").append(std::to_string(f.row));
    return line.append(": ").append(f.message);
}
