#include "configurator/ui/pdo_table_dialog.h"

#include "configurator/ui/import_eds_dialog.h"
#include "configurator/ui/pdo_grid.h"
#include "configurator/workspace/workspace.h"
#include "configurator/workspace/write_failure.h"
#include "platform/messages.h"
#include "platform/ui/window_style.h"
#include "platform/xml_document.h"
#include "project/duplicate_cob_ids.h"
#include "project/eds_pdo_import.h"
#include "project/par_gen_file.h"
#include "project/reserved_cob_ids.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <system_error>

namespace {

constexpr int Columns = 4;
constexpr std::array<int, Columns> Column_Widths{64, 75, 75, 200};
constexpr int Row_Height = 21;
constexpr int Panel_Height = 41;
const QColor Tint(206, 255, 206); // COB-ID and Dimension cells

} // namespace

PdoTableDialog::PdoTableDialog(const Workspace& ws, Messages& messages, PdoDirection direction, const Names& names,
                               QWidget* parent)
    : EditorDialog(messages, parent), ws_(ws), direction_(direction)
{
    setObjectName(names.form);
    setWindowTitle(names.caption);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    apply_tool_font(this);
    setSizeGripEnabled(true);

    sgA = new PdoGrid(static_cast<int>(Pdo_Grid_Rows), Columns, messages_, this);
    sgA->setObjectName("sgA");
    sgA->setHorizontalHeaderLabels({"N", "COB-ID", "Dimension", "Mnemonic"});
    sgA->horizontalHeader()->setHighlightSections(false);
    sgA->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgA->horizontalHeader()->setFixedHeight(Row_Height); // the header row is a row like the others
    for (int c = 0; c < Columns; ++c)
        sgA->setColumnWidth(c, Column_Widths[static_cast<std::size_t>(c)]);
    sgA->verticalHeader()->setVisible(false); // column 0 carries the row numbers
    sgA->verticalHeader()->setMinimumSectionSize(Row_Height);
    sgA->verticalHeader()->setDefaultSectionSize(Row_Height);
    sgA->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgA->setSelectionMode(QAbstractItemView::ContiguousSelection); // a block to copy
    sgA->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                         | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);

    panel_ = new QFrame(this);
    panel_->setObjectName(names.panel);
    panel_->setFixedHeight(Panel_Height);
    apply_background(panel_, main_background);
    ok_ = new QPushButton("&OK", panel_);
    ok_->setObjectName("bitbtn1");
    ok_->setDefault(true);
    cancel_ = new QPushButton("&Cancel", panel_);
    cancel_->setObjectName(names.cancel);
    auto* buttons = new QHBoxLayout(panel_);
    buttons->setContentsMargins(8, 0, 8, 0);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    // Left of the panel, apart from OK and Cancel, which keep their places.
    import_ = new QPushButton("&Import EDS...", panel_);
    import_->setObjectName("Btn_Import_Eds");
    import_->setAutoDefault(false);
    // No keyboard stop: Tab and Shift+Tab leave the grid for OK and Cancel as before; Alt+I
    // and the mouse reach it, and the focus stays where the user was typing.
    import_->setFocusPolicy(Qt::NoFocus);
    buttons->insertWidget(0, import_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(sgA);
    layout->addWidget(panel_);

    // Room for the whole grid at first; the user may resize.
    const int frame = 2 * sgA->frameWidth();
    int width = frame;
    for (int w : Column_Widths)
        width += w;
    const int height = frame + Row_Height + static_cast<int>(Pdo_Grid_Rows) * Row_Height + Panel_Height;
    resize(width, height);

    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(import_, &QPushButton::clicked, this, &PdoTableDialog::import_eds_click);
    // Enter belongs to the grid; Ctrl+Enter (either key) presses OK from anywhere in the window.
    for (const QKeyCombination keys : {QKeyCombination(Qt::ControlModifier, Qt::Key_Return),
                                       QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter)}) {
        auto* save = new QShortcut(QKeySequence(keys), this);
        connect(save, &QShortcut::activated, ok_, &QPushButton::click);
    }
}

void PdoTableDialog::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        fit_to_screen(this);
        centre_on_screen(this);
        FormShow();
    }
    QDialog::showEvent(event);
    if (!event->spontaneous())
        sgA->setFocus(Qt::OtherFocusReason); // typing goes into the grid (the receive table's OK takes it back)
}

const std::string& PdoTableDialog::file() const
{
    return direction_ == PdoDirection::Receive ? ws_.RPDOs_File : ws_.TPDOs_File;
}

const std::string& PdoTableDialog::other_file() const
{
    return direction_ == PdoDirection::Receive ? ws_.TPDOs_File : ws_.RPDOs_File;
}

std::vector<PdoEntry> PdoTableDialog::other_table() const
{
    // A file that cannot be read gives what was read before the error; its own dialog reports it.
    const PdoFileContents contents = read_pdo_file(other_file(), Pdo_Grid_Rows);
    const auto t = pdo_table(contents.rows);
    return {t.begin(), t.end()};
}

void PdoTableDialog::FormShow()
{
    // Every showing starts from an empty grid: nothing of an earlier showing survives.
    sgA->clearContents();
    sgA->setColumnCount(Columns);
    sgA->setRowCount(static_cast<int>(Pdo_Grid_Rows));
    const QBrush fixed = palette().button();
    const QBrush fixed_text = palette().buttonText();
    for (int r = 0; r < sgA->rowCount(); ++r) {
        auto* number = new QTableWidgetItem(QString::number(r + 1));
        // The row numbers are a fixed column: no keyboard stop (Tab after a Mnemonic goes on to
        // the next row's COB-ID) and no target of the view's type-to-search, which would jump
        // to another row when digits are typed there. Drawn in the normal text colour, not
        // greyed out.
        number->setFlags(Qt::NoItemFlags);
        number->setForeground(fixed_text);
        number->setTextAlignment(Qt::AlignCenter);
        number->setBackground(fixed);
        sgA->setItem(r, 0, number);
        for (int c = 1; c < Columns; ++c) {
            auto* cell = new QTableWidgetItem;
            if (c <= 2)
                cell->setBackground(Tint);
            sgA->setItem(r, c, cell);
        }
    }

    shown_file_.emplace(file());
    const PdoFileContents contents = read_pdo_file(file(), Pdo_Grid_Rows);
    for (std::size_t i = 0; i < contents.rows.size(); ++i) {
        const int r = static_cast<int>(i);
        sgA->item(r, 1)->setText(QString::fromStdString(contents.rows[i].COB_ID));
        sgA->item(r, 2)->setText(QString::fromStdString(contents.rows[i].Dimension));
        sgA->item(r, 3)->setText(QString::fromStdString(contents.rows[i].Mnemonic));
    }
    shown_rows_ = grid_rows();
    file_entries_ = contents.entries;
    // Ready for the keyboard: the grid's current cell is row 1's COB-ID.
    sgA->setCurrentCell(0, 1);
    if (contents.error)
        messages_.error(*contents.error); // the rows read before the error stay
    else if (contents.unread)
        messages_.error(*contents.unread + ". OK saves what the grid shows in its place.");
}

std::vector<PdoEntry> PdoTableDialog::grid_rows() const { return sgA->rows(); }

std::vector<PdoEntry> PdoTableDialog::table() const
{
    const std::vector<PdoEntry> rows = grid_rows();
    const auto t = pdo_table(rows);
    return {t.begin(), t.end()};
}

bool PdoTableDialog::ControlloDati()
{
    const std::vector<PdoEntry> rows = table();
    const bool receive = direction_ == PdoDirection::Receive;
    const std::optional<std::string> message = receive ? check_receive_table(rows) : check_transmit_table(rows);
    if (!message)
        return true;
    messages_.error(*message);
    const auto problems = receive ? receive_table_problems(rows) : transmit_table_problems(rows);
    const PdoCellProblem& first = problems.front();
    sgA->setCurrentCell(static_cast<int>(first.row) - 1, first.column == PdoColumn::COB_ID ? 1 : 2);
    sgA->setFocus(Qt::OtherFocusReason);
    return false;
}

void PdoTableDialog::import_eds_click()
{
    const auto choice = ImportEdsDialog::ask(this);
    if (!choice)
        return;
    EdsPdoTables tables;
    try {
        tables = read_eds_pdo_tables(choice->path, choice->node_id);
    } catch (const std::exception& e) { // the file unread, or a line of it bad: the grid stays
        messages_.error(e.what());
        return;
    }
    const EdsPdoTable& imported = direction_ == PdoDirection::Receive ? tables.receive : tables.transmit;
    sgA->commit_editor(); // what an open editor holds would otherwise land on the new rows
    for (std::size_t i = 0; i < Pdo_Grid_Rows; ++i) {
        const PdoEntry entry = i < imported.rows.size() ? imported.rows[i] : PdoEntry{};
        const int r = static_cast<int>(i);
        sgA->item(r, 1)->setText(QString::fromStdString(entry.COB_ID));
        sgA->item(r, 2)->setText(QString::fromStdString(entry.Dimension));
        sgA->item(r, 3)->setText(QString::fromStdString(entry.Mnemonic));
    }
    sgA->setCurrentCell(0, 1);
    messages_.plain(eds_import_message(choice->path, direction_, imported));
}

void PdoTableDialog::ok_click()
{
    // A key that presses OK leaves the cell being typed in open: what it holds counts.
    sgA->commit_editor();
    if (!ControlloDati())
        return;
    if (declined(rows_left_out_question(grid_rows())))
        return;
    // The grid holds the file's first rows only; a save rewrites the file from the grid.
    if (declined(rows_beyond_grid_question(file(), file_entries_)))
        return;
    const std::vector<PdoEntry> other = other_table();
    std::vector<std::string> findings = duplicate_cob_id_findings(direction_, table(), other);
    // Rows on identifiers the network keeps are asked about in the same question.
    for (std::string& reserved : reserved_cob_id_findings(direction_, table(), node_id()))
        findings.push_back(std::move(reserved));
    if (declined(duplicate_cob_id_question(not_yet_accepted(findings, other))))
        return;
    // Another tool or a script may have saved the file since it was shown here.
    if (shown_file_ && shown_file_->changed() && declined(changed_on_disk_question(file())))
        return;
    try {
        write_pdo_file(file(), direction_, table());
    } catch (const std::system_error& e) {
        messages_.error(project_file_failure(ws_, file(), e.code()));
        return;
    } catch (const std::exception& e) {
        messages_.error(e.what());
        return;
    }
    accepted_ = AcceptedFindings{FileSnapshot(file()), other, findings};
    accept();
}

std::optional<unsigned> PdoTableDialog::node_id() const
{
    try {
        return node_id_of(read_par_gen_file(ws_.ParGen_File).CANopen_ID);
    } catch (const XmlError&) {
        return std::nullopt; // the communication parameters' dialog tells what is wrong with the file
    }
}

std::vector<std::string> PdoTableDialog::not_yet_accepted(const std::vector<std::string>& findings,
                                                          const std::vector<PdoEntry>& other) const
{
    // Accepted for the file as this dialog saved it, beside the other table as it was then.
    const AcceptedFindings* accepted = accepted_ ? &*accepted_ : nullptr;
    if (!accepted || accepted->saved.path() != file() || accepted->saved.changed() || accepted->other_table != other)
        return findings;
    std::vector<std::string> fresh;
    for (const std::string& d : findings)
        if (std::find(accepted->findings.begin(), accepted->findings.end(), d) == accepted->findings.end())
            fresh.push_back(d);
    return fresh;
}

bool PdoTableDialog::declined(const std::optional<std::string>& question)
{
    return question && !messages_.confirm(*question);
}
