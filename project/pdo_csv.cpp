/*
 * Writes the receive and transmit PDO tables as one CSV text and reads such a text back, checking
 * it on the way. The export writes a header naming the five columns and then one record per row,
 * quoting fields where needed and ending each record with CRLF. The import first checks for UTF-8,
 * skips a leading byte-order mark, splits the text into records that carry their starting line,
 * and drops blank records. It then maps the header names to positions and files each record into
 * its table while checking the row numbering and the cells, and at the end it checks each table as
 * a whole. Records with the wrong field count or an unknown table are left out; other rows are
 * kept even when they have problems. Problems are sorted by line.
 */
#include "project/pdo_csv.h"

#include "platform/message_text.h"
#include "project/pdo_file.h"
#include "project/pdo_paste.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

namespace {

// Skipped when the text starts with it; the export never writes it.
constexpr std::string_view Byte_Order_Mark = "\xEF\xBB\xBF";
// The export ends records with CRLF; the reader accepts LF or CRLF.
constexpr std::string_view Line_End = "\r\n";

// The columns in the order the export writes them; the cells' columns follow pdo_field's order.
constexpr std::array<std::string_view, 2 + Pdo_Fields> Columns{pdo_csv::Table, pdo_csv::Row, pdo_xml::COB_ID,
                                                               pdo_xml::Dimension, pdo_xml::Mnemonic};
// Columns[0] and [1] are Table and Row, so Columns[First_Cell_Column + f] is the column of
// pdo_field f.
constexpr std::size_t First_Cell_Column = 2;
constexpr std::string_view Column_Words = "Table, Row, COB-ID, Dimension and Mnemonic";

void append_field(std::string& out, std::string_view field)
{
    // A field holding a comma, quote, CR or LF is enclosed in quotes with each inner quote
    // doubled, so a"b is written as "a""b"; any other field is written as it is.
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += field;
        return;
    }
    out += '"';
    for (char c : field)
        out.append(c == '"' ? 2 : 1, c);
    out += '"';
}

void append_record(std::string& out, std::span<const std::string_view> fields)
{
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += ',';
        append_field(out, fields[i]);
    }
    out += Line_End;
}

// The row string must outlive the views in fields, which holds because both live only in the loop
// body.
void append_table(std::string& out, std::string_view name, std::span<const PdoEntry> table)
{
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string row = std::to_string(i + 1);
        const std::array<std::string_view, Columns.size()> fields{name, row, table[i].COB_ID, table[i].Dimension,
                                                                  table[i].Mnemonic};
        append_record(out, fields);
    }
}

// line is where the record starts. A quoted field can span lines, so the next record may start
// more than one line later.
struct Record {
    std::size_t line;
    std::vector<std::string> fields;
};

bool line_end_at(std::string_view text, std::size_t at)
{
    // A lone CR is no line end: in an unquoted field it stays part of the text, and after a
    // closing quote it is reported as text following the quote.
    return text[at] == '\n' || (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n');
}

// The records of the text from at; on a fault that leaves the rest unreadable, a problem and the
// records before it.
std::vector<Record> split_records(std::string_view text, std::size_t at, std::vector<PdoCsvProblem>& problems)
{
    std::vector<Record> records;
    std::size_t line = 1;
    while (at < text.size()) {
        Record record{line, {}};
        for (;;) {
            std::string field;
            // A comma at the very end leaves an empty last field, with at past the text.
            if (at < text.size() && text[at] == '"') {
                // The line where the quote opened is kept so that an unclosed quote is reported
                // there, not at the end of the text.
                const std::size_t opened = line;
                for (++at;; ++at) {
                    if (at == text.size()) {
                        problems.push_back({opened, "",
                                            "a quote opens a field that no quote closes: write a quote inside a "
                                            "quoted field as two"});
                        return records;
                    }
                    if (text[at] == '"') {
                        // Two quotes inside a quoted field stand for one, so "a""b" reads as a"b.
                        if (at + 1 < text.size() && text[at + 1] == '"') {
                            field += '"';
                            ++at;
                            continue;
                        }
                        ++at;
                        break;
                    }
                    // A newline inside quotes belongs to the field but still advances line, so
                    // later records keep their true line numbers.
                    if (text[at] == '\n')
                        ++line;
                    field += text[at];
                }
                // Only a comma, a line end or the end of the text may follow a closing quote.
                if (at < text.size() && text[at] != ',' && !line_end_at(text, at)) {
                    problems.push_back({line, "",
                                        "text follows the quote that closes a field: a quoted field ends at its "
                                        "closing quote, and a quote inside it is written as two"});
                    return records;
                }
            } else {
                // An unquoted field runs up to the next comma or LF, or to the end of the text.
                const std::size_t end = std::min(text.find_first_of(",\n", at), text.size());
                field.assign(text.substr(at, end - at));
                // The CR is removed only before LF; a CR before a comma stays in the field.
                if (end < text.size() && text[end] == '\n' && !field.empty() && field.back() == '\r')
                    field.pop_back(); // the CR of a CRLF
                at = end;
            }
            record.fields.push_back(std::move(field));
            // Text that ends without a line end closes its last record here.
            if (at == text.size())
                break;
            if (text[at] == ',') {
                ++at;
                continue;
            }
            // Here a CR is always followed by LF, because only a checked line end or a bare LF
            // leads here, so both bytes are skipped together.
            at += text[at] == '\r' ? 2 : 1;
            ++line;
            break;
        }
        records.push_back(std::move(record));
    }
    return records;
}

// The line of the first byte that is not part of well-formed UTF-8, or nothing.
std::optional<std::size_t> first_line_not_utf8(std::string_view text)
{
    std::size_t line = 1;
    for (std::size_t at = 0; at < text.size();) {
        std::uint32_t code = 0;
        const std::size_t length = utf8_length(text.substr(at), code);
        // A length of 0 marks a byte that starts no well-formed sequence, and the scan stops at
        // its line.
        if (length == 0)
            return line;
        if (code == '\n')
            ++line;
        at += length;
    }
    return std::nullopt;
}

bool all_empty(const Record& record)
{
    // A blank line splits into one empty field, so blank lines and lines of commas only are
    // dropped.
    return std::all_of(record.fields.begin(), record.fields.end(), [](const std::string& f) { return f.empty(); });
}

// Where each column stands in a record, from the header; nothing when the header is at fault.
std::optional<std::array<std::size_t, Columns.size()>> header_columns(const Record& header,
                                                                      std::vector<PdoCsvProblem>& problems)
{
    // No real field position can equal this value, so it marks a column the header never named.
    constexpr std::size_t Absent = static_cast<std::size_t>(-1);
    std::array<std::size_t, Columns.size()> at;
    at.fill(Absent);
    bool named = false;
    for (const std::string& field : header.fields)
        named = named || std::find(Columns.begin(), Columns.end(), field) != Columns.end();
    // When no field names any known column, the first record is taken for data rather than a
    // header, and a single problem replaces one per field.
    if (!named) {
        problems.push_back(
            {header.line, "", "the first line is no header: it must name the columns " + std::string(Column_Words)});
        return std::nullopt;
    }
    // Every problem added after this point rejects the header, whether it is an unknown, repeated
    // or missing column.
    const std::size_t before = problems.size();
    for (std::size_t i = 0; i < header.fields.size(); ++i) {
        const std::string& field = header.fields[i];
        const auto known = std::find(Columns.begin(), Columns.end(), field);
        if (known == Columns.end()) {
            problems.push_back({header.line, field,
                                "unknown column " + quoted_value(field) + ": the columns are "
                                    + std::string(Column_Words) + ", each named once"});
            continue;
        }
        std::size_t& place = at[static_cast<std::size_t>(known - Columns.begin())];
        if (place != Absent)
            problems.push_back({header.line, field, "the column " + field + " is named twice"});
        place = i;
    }
    for (std::size_t c = 0; c < Columns.size(); ++c) {
        if (at[c] == Absent)
            problems.push_back({header.line, std::string(Columns[c]),
                                "the header has no column " + std::string(Columns[c]) + ": the columns are "
                                    + std::string(Column_Words)});
    }
    if (problems.size() != before)
        return std::nullopt;
    return at;
}

// One table as the records give it, with the line of each of its rows.
struct TableRows {
    // rows refers to the result's own vector, so the rows filed here are the ones returned.
    // lines[i] is the line of rows[i].
    PdoDirection direction;
    std::vector<PdoEntry>& rows;
    std::vector<std::size_t> lines;
};

void check_table(const TableRows& table, std::vector<PdoCsvProblem>& problems)
{
    const std::string name(pdo_table_word(table.direction));
    // Excess rows are reported once, at the line of row Pdo_Grid_Rows + 1, the first row past the
    // limit.
    if (table.rows.size() > Pdo_Grid_Rows)
        problems.push_back({table.lines[Pdo_Grid_Rows], std::string(pdo_csv::Row),
                            name + " row " + std::to_string(Pdo_Grid_Rows + 1) + ": the " + name
                                + " table holds at most " + std::to_string(Pdo_Grid_Rows)
                                + " rows, as the editor's grid does, and this file gives "
                                + std::to_string(table.rows.size())});
    // Cell checks see only the rows the grid would hold, so rows past the limit add no further
    // problems.
    const auto shown = std::span<const PdoEntry>(table.rows).first(std::min(table.rows.size(), Pdo_Grid_Rows));
    const auto cells
        = table.direction == PdoDirection::Receive ? receive_table_problems(shown) : transmit_table_problems(shown);
    // lines counts from 0 while p.row is taken as counting from 1.
    for (const PdoCellProblem& p : cells)
        problems.push_back({table.lines[p.row - 1],
                            std::string(p.column == PdoColumn::COB_ID ? pdo_xml::COB_ID : pdo_xml::Dimension),
                            pdo_cell_problem_text(table.direction, p)});
}

} // namespace

std::string pdo_tables_csv(std::span<const PdoEntry> receive, std::span<const PdoEntry> transmit)
{
    std::string out;
    // The header is written even when both tables are empty, so such an export reads back with no
    // problems.
    append_record(out, Columns);
    append_table(out, pdo_csv::Receive, receive);
    append_table(out, pdo_csv::Transmit, transmit);
    return out;
}

PdoCsvTables read_pdo_tables_csv(std::string_view text)
{
    PdoCsvTables result;
    std::vector<PdoCsvProblem>& problems = result.problems;
    // The encoding is checked before anything else, so that no later message quotes bytes that are
    // not text.
    if (const auto line = first_line_not_utf8(text)) {
        problems.push_back({*line, "",
                            "the text is not UTF-8 (a spreadsheet program saves it so as \"CSV UTF-8\" or with the "
                            "character set UTF-8)"});
        return result;
    }
    std::vector<Record> records
        = split_records(text, text.starts_with(Byte_Order_Mark) ? Byte_Order_Mark.size() : 0, problems);
    std::erase_if(records, all_empty);
    if (records.empty()) {
        // After a split fault, the records before it are still returned. If none remain, the
        // split's own problem stands alone and no header problem is added.
        if (problems.empty())
            problems.push_back(
                {1, "", "the file holds no header: its first line must name the columns " + std::string(Column_Words)});
        return result;
    }
    const auto at = header_columns(records.front(), problems);
    if (!at)
        return result;

    TableRows tables[2] = {{PdoDirection::Receive, result.receive, {}}, {PdoDirection::Transmit, result.transmit, {}}};
    // Every data record must have exactly as many fields as the header; a record that does not is
    // reported and left out.
    const std::size_t width = records.front().fields.size();
    for (std::size_t r = 1; r < records.size(); ++r) {
        const Record& record = records[r];
        if (record.fields.size() != width) {
            problems.push_back({record.line, "",
                                std::to_string(record.fields.size())
                                    + (record.fields.size() == 1 ? " field" : " fields") + " where the header names "
                                    + std::to_string(width)});
            continue;
        }
        // (*at)[0] and (*at)[1] hold the positions of Table and Row, in whatever order the header
        // gave them.
        const std::string& table_name = record.fields[(*at)[0]];
        if (table_name != pdo_csv::Receive && table_name != pdo_csv::Transmit) {
            problems.push_back({record.line, std::string(pdo_csv::Table),
                                "Table " + quoted_value(table_name) + " is neither " + std::string(pdo_csv::Receive)
                                    + " nor " + std::string(pdo_csv::Transmit)});
            continue;
        }
        TableRows& table = tables[table_name == pdo_csv::Receive ? 0 : 1];
        // next is the Row this record should give: after two Receive rows, a Receive record must
        // say 3. A wrong number is reported, but the row is still filed as row next.
        const std::string next = std::to_string(table.rows.size() + 1);
        const std::string& row = record.fields[(*at)[1]];
        if (row != next)
            problems.push_back({record.line, std::string(pdo_csv::Row),
                                table_name + " row " + next + ": Row " + quoted_value(row) + " where " + next
                                    + " comes next: each table's rows are numbered from 1, in order"});
        PdoEntry& entry = table.rows.emplace_back();
        table.lines.push_back(record.line);
        for (std::size_t f = 0; f < Pdo_Fields; ++f) {
            const std::size_t column = First_Cell_Column + f;
            pdo_field(entry, f) = record.fields[(*at)[column]];
            // The cell keeps its text even when it holds a fault.
            if (const auto fault = pdo_cell_fault(pdo_field(entry, f)))
                problems.push_back({record.line, std::string(Columns[column]),
                                    table_name + " row " + next + ": " + std::string(Columns[column]) + " "
                                        + quoted_value(pdo_field(entry, f)) + " holds " + std::string(*fault)
                                        + ", which no cell of the editors holds"});
        }
    }
    for (const TableRows& table : tables)
        check_table(table, problems);
    // The table-wide checks ran last, but the sort places their problems by line. Being stable, it
    // keeps the problems of one line in the order they were found.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const PdoCsvProblem& a, const PdoCsvProblem& b) { return a.line < b.line; });
    return result;
}

std::string pdo_csv_problem_line(const std::string& path, const PdoCsvProblem& problem)
{
    // Gives the form path:line: message, for example "pdos.csv:4: ...".
    return path + ":" + std::to_string(problem.line) + ": " + problem.message;
}
