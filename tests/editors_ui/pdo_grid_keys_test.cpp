#include "tests/editors_ui/pdo_window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <tuple>

namespace {

// The keys go to the focused widget and queued events run between them, as in a real event
// loop: a fault that lives in what a key leaves queued shows only then.
QWidget* focused()
{
    QWidget* w = QApplication::focusWidget();
    if (!w)
        ADD_FAILURE() << "no widget has the keyboard focus (was the window closed?)";
    return w;
}

void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    if (QWidget* w = focused())
        QTest::keyClick(w, k, modifiers);
    QCoreApplication::processEvents();
}

void keys(const std::string& text)
{
    for (char c : text) {
        if (QWidget* w = focused())
            QTest::keyClick(w, c);
        QCoreApplication::processEvents();
    }
}

// Shows the window and puts the keyboard in its grid, by keys: the receive table opens on OK.
void into_the_grid(PdoTableDialog& d, const Window& w)
{
    d.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    if (w.direction == PdoDirection::Receive)
        key(Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), control<QTableWidget>(d, "sgA"));
}

std::unique_ptr<PdoTableDialog> make_window(const Window& w, const Workspace& ws, Messages& messages)
{
    if (w.direction == PdoDirection::Receive)
        return std::make_unique<TFRPdoMB>(ws, messages);
    return std::make_unique<TFTPdoMB>(ws, messages);
}

struct EnterKey {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};
const EnterKey Return{"Return", Qt::Key_Return, Qt::NoModifier};
const EnterKey KeypadEnter{"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier};

struct Column {
    const char* name;
    int column;
    const char* texts[3]; // typed into rows 1, 2 and 3
};
const Column CobId{"CobId", 1, {"0x181", "0x182", "0x183"}};
const Column Dimension{"Dimension", 2, {"8", "4", "2"}};
const Column Mnemonic{"Mnemonic", 3, {"speed", "torque", "state"}};

// Enter goes down one row, whichever Enter it is, typed in a cell's editor or on a cell.
class PdoGridEnter : public ProjectFixture,
                     public testing::WithParamInterface<std::tuple<Window, Column, EnterKey, bool>> {};

TEST_P(PdoGridEnter, GoesDownExactlyOneRow)
{
    const auto& [window, column, enter, typing] = GetParam();
    const auto dialog = make_window(window, ws, messages);
    into_the_grid(*dialog, window);
    auto* g = control<QTableWidget>(*dialog, "sgA");
    for (int c = 1; c < column.column; ++c)
        key(Qt::Key_Right);
    ASSERT_EQ(g->currentColumn(), column.column);

    for (int row = 1; row <= 3; ++row) {
        if (typing)
            keys(column.texts[row - 1]);
        key(enter.key, enter.modifiers);
        EXPECT_EQ(g->currentRow(), row) << "after Enter on row " << row;
        EXPECT_EQ(g->currentColumn(), column.column);
    }
    for (int row = 0; row < g->rowCount(); ++row) {
        const std::string expected = typing && row < 3 ? column.texts[row] : "";
        EXPECT_EQ(g->item(row, column.column)->text().toStdString(), expected) << "row " << row + 1;
    }
    EXPECT_TRUE(dialog->isVisible()); // Enter never presses OK
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

std::string enter_name(const testing::TestParamInfo<PdoGridEnter::ParamType>& info)
{
    const auto& [window, column, enter, typing] = info.param;
    return std::string(window.name) + column.name + enter.name + (typing ? "InItsEditor" : "OnACell");
}

INSTANTIATE_TEST_SUITE_P(Keys, PdoGridEnter,
                         testing::Combine(testing::Values(Receive, Transmit),
                                          testing::Values(CobId, Dimension, Mnemonic),
                                          testing::Values(Return, KeypadEnter), testing::Bool()),
                         enter_name);

// Ways a keyboard reaches OK from the grid, with a cell's editor still open.
struct WayToOk {
    const char* name;
    void (*press)();
};
const WayToOk WayToOks[] = {
    {"CtrlReturn", [] { key(Qt::Key_Return, Qt::ControlModifier); }},
    {"CtrlKeypadEnter", [] { key(Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier); }},
    {"AltO", [] { key(Qt::Key_O, Qt::AltModifier); }},
    {"CtrlTabThenSpace",
     [] {
         key(Qt::Key_Tab, Qt::ControlModifier);
         key(Qt::Key_Space);
     }},
};

class PdoGridToOk : public ProjectFixture, public testing::WithParamInterface<std::tuple<Window, WayToOk>> {};

// Both tables filled and saved with the keyboard alone, no mouse at all.
TEST_P(PdoGridToOk, AKeyboardAloneFillsAndSavesTheTable)
{
    const auto& [window, way] = GetParam();
    const auto dialog = make_window(window, ws, messages);
    into_the_grid(*dialog, window);
    for (const char* text : {"0x181", "8", "speed", "0x182"}) {
        keys(text);
        key(Qt::Key_Tab);
    }
    keys("2"); // row 2's Dimension, its editor open
    way.press();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); })) << "OK was not pressed";

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    const std::string root = window.root;
    EXPECT_EQ(read_file(window.direction == PdoDirection::Receive ? ws.RPDOs_File : ws.TPDOs_File),
              "<" + root
                  + "><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"speed\"/><row COB-ID=\"0x182\" "
                    "Dimension=\"2\" Mnemonic=\"\"/></"
                  + root + ">");
}

std::string way_name(const testing::TestParamInfo<PdoGridToOk::ParamType>& info)
{
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Keys, PdoGridToOk,
                         testing::Combine(testing::Values(Receive, Transmit), testing::ValuesIn(WayToOks)), way_name);

// Tab goes from cell to cell and, past the last cell or before the first, out of the grid;
// Ctrl+Tab leaves it from any cell. What the cell's editor held stays in its cell.
struct Leaving {
    const char* name;
    int row; // 1 to 10
    int column;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    const char* lands_on; // the control that has the focus afterwards
};
const Leaving Leavings[] = {
    {.name = "TabPastTheLastCell", .row = 10, .column = 3, .key = Qt::Key_Tab, .modifiers = {}, .lands_on = "bitbtn1"},
    {.name = "ShiftTabBeforeTheFirstCell",
     .row = 1,
     .column = 1,
     .key = Qt::Key_Backtab,
     .modifiers = Qt::ShiftModifier,
     .lands_on = "cancel"},
    {.name = "CtrlTab",
     .row = 5,
     .column = 2,
     .key = Qt::Key_Tab,
     .modifiers = Qt::ControlModifier,
     .lands_on = "bitbtn1"},
    {.name = "CtrlShiftTab",
     .row = 5,
     .column = 2,
     .key = Qt::Key_Backtab,
     .modifiers = Qt::ControlModifier | Qt::ShiftModifier,
     .lands_on = "cancel"},
};

class PdoGridLeave : public ProjectFixture, public testing::WithParamInterface<std::tuple<Window, Leaving, bool>> {};

TEST_P(PdoGridLeave, TheKeyLeavesTheGridWithWhatWasTyped)
{
    const auto& [window, leaving, typing] = GetParam();
    const auto dialog = make_window(window, ws, messages);
    into_the_grid(*dialog, window);
    auto* g = control<QTableWidget>(*dialog, "sgA");
    g->setCurrentCell(leaving.row - 1, leaving.column); // where the user has gone with the arrows
    if (typing)
        keys("7");
    key(leaving.key, leaving.modifiers);

    const QString lands_on = leaving.lands_on == std::string("cancel") ? window.cancel : leaving.lands_on;
    EXPECT_EQ(QApplication::focusWidget(), control<QWidget>(*dialog, lands_on));
    EXPECT_EQ(g->item(leaving.row - 1, leaving.column)->text().toStdString(), typing ? "7" : "");
    for (const QLineEdit* editor : g->findChildren<QLineEdit*>())
        EXPECT_FALSE(editor->isVisible()) << "an editor is left open behind the focus";
    EXPECT_TRUE(dialog->isVisible());
}

std::string leave_name(const testing::TestParamInfo<PdoGridLeave::ParamType>& info)
{
    const auto& [window, leaving, typing] = info.param;
    return std::string(window.name) + leaving.name + (typing ? "FromItsEditor" : "FromACell");
}

INSTANTIATE_TEST_SUITE_P(Keys, PdoGridLeave,
                         testing::Combine(testing::Values(Receive, Transmit), testing::ValuesIn(Leavings),
                                          testing::Bool()),
                         leave_name);

// Copy and paste of blocks of cells, as spreadsheet programs put them on the clipboard.
const char* const Four_Rows = "0x181\t8\tspeed\n0x182\t4\ttorque\n0x183\t2\tstate\n0x184\t1\tmode\n";

void clipboard(const std::string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    QCoreApplication::processEvents();
}

std::string clipboard() { return QGuiApplication::clipboard()->text().toStdString(); }

// Goes from row 1's COB-ID to a cell with the arrows, as a user does.
void go_to(int row, int column)
{
    for (int r = 1; r < row; ++r)
        key(Qt::Key_Down);
    for (int c = 1; c < column; ++c)
        key(Qt::Key_Right);
}

// The grid's cells, row by row: COB-ID, Dimension and Mnemonic.
std::vector<std::vector<std::string>> cells(const QTableWidget& g)
{
    std::vector<std::vector<std::string>> rows;
    for (int r = 0; r < g.rowCount(); ++r) {
        auto& row = rows.emplace_back();
        for (int c = 1; c <= 3; ++c)
            row.push_back(g.item(r, c)->text().toStdString());
    }
    return rows;
}

class PdoGridPaste : public ProjectFixture, public testing::WithParamInterface<Window> {};

TEST_P(PdoGridPaste, PutsABlockIntoTheCellsFromTheCurrentOneAndSavesItAsTyped)
{
    const auto dialog = make_window(GetParam(), ws, messages);
    into_the_grid(*dialog, GetParam());
    auto* g = control<QTableWidget>(*dialog, "sgA");
    keys("0x101"); // row 1, typed; the paste leaves it
    key(Qt::Key_Return); // on to row 2
    ASSERT_EQ(g->currentRow(), 1);
    clipboard(Four_Rows);
    key(Qt::Key_V, Qt::ControlModifier);

    auto expected = std::vector<std::vector<std::string>>(10, {"", "", ""});
    expected[0] = {"0x101", "", ""};
    expected[1] = {"0x181", "8", "speed"};
    expected[2] = {"0x182", "4", "torque"};
    expected[3] = {"0x183", "2", "state"};
    expected[4] = {"0x184", "1", "mode"};
    EXPECT_EQ(cells(*g), expected);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(g->currentRow(), 1); // typing goes on where the block starts
    EXPECT_EQ(g->currentColumn(), 1);

    // The pasted cells are the user's changes: leaving asks, and OK saves them as typed cells are.
    key(Qt::Key_Escape);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{EditorDialog::Leave_Question});
    ASSERT_TRUE(dialog->isVisible()); // No, the default answer
    messages.clear();
    key(Qt::Key_Up);
    keys("0x280");
    key(Qt::Key_Tab);
    keys("1");
    key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->isVisible(); })) << "OK was not pressed";
    const std::string root = GetParam().root;
    EXPECT_EQ(read_file(GetParam().direction == PdoDirection::Receive ? ws.RPDOs_File : ws.TPDOs_File),
              "<" + root
                  + "><row COB-ID=\"0x280\" Dimension=\"1\" Mnemonic=\"\"/>"
                    "<row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"speed\"/>"
                    "<row COB-ID=\"0x182\" Dimension=\"4\" Mnemonic=\"torque\"/>"
                    "<row COB-ID=\"0x183\" Dimension=\"2\" Mnemonic=\"state\"/>"
                    "<row COB-ID=\"0x184\" Dimension=\"1\" Mnemonic=\"mode\"/></"
                  + root + ">");
}

// Copy of a block selected with Shift and the arrows, pasted further down: the same cells.
TEST_P(PdoGridPaste, CopyThenPasteGivesTheSameCells)
{
    const std::string root = GetParam().root;
    write_file(GetParam().direction == PdoDirection::Receive ? ws.RPDOs_File : ws.TPDOs_File,
               "<" + root
                   + "><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"speed &quot;fast&quot;\"/>"
                     "<row COB-ID=\"$182\" Dimension=\"\" Mnemonic=\"two&#10;lines\"/></"
                   + root + ">");
    const auto dialog = make_window(GetParam(), ws, messages);
    into_the_grid(*dialog, GetParam());
    auto* g = control<QTableWidget>(*dialog, "sgA");
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), "0x181\t8\n$182\t\n");

    for (int i = 0; i < 4; ++i) // from row 2's Dimension, where the selection ended, to row 6's
        key(Qt::Key_Down);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(cells(*g)[5], (std::vector<std::string>{"", "0x181", "8"}));
    EXPECT_EQ(cells(*g)[6], (std::vector<std::string>{"", "$182", ""}));

    // A cell as read from the file, line break and quotes and all, goes out in a spreadsheet's
    // quotes; pasted back it is refused, since a cell of the grid cannot take a line break.
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    key(Qt::Key_Right);
    key(Qt::Key_Down, Qt::ShiftModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard(), "speed \"fast\"\n\"two\nlines\"\n");
    key(Qt::Key_Down);
    const auto before = cells(*g);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Row 4, Mnemonic: \"two\\nlines\" holds a line break.\nA cell holds one line "
                                       "of text without tabs or control characters. Nothing was pasted; mend those "
                                       "cells where they were copied from and copy them again."});
    EXPECT_EQ(cells(*g), before);
}

// A paste that does not fit or holds what a cell cannot changes nothing and says why.
struct RefusedPaste {
    const char* name;
    friend void PrintTo(const RefusedPaste& c, std::ostream* os) { *os << c.name; }
    std::string text;
    int row;
    int column;
    std::string message;
};

class PdoGridRefusedPaste : public ProjectFixture,
                            public testing::WithParamInterface<std::tuple<Window, RefusedPaste, bool>> {};

TEST_P(PdoGridRefusedPaste, ChangesNothingAndSaysWhy)
{
    const auto& [window, paste, typing] = GetParam();
    const auto dialog = make_window(window, ws, messages);
    into_the_grid(*dialog, window);
    auto* g = control<QTableWidget>(*dialog, "sgA");
    go_to(paste.row, paste.column);
    if (typing)
        keys("7"); // Ctrl+V in the cell's editor
    const auto before = cells(*g);
    clipboard(paste.text);
    key(Qt::Key_V, Qt::ControlModifier);

    EXPECT_EQ(messages.shown(),
              (std::vector<RecordingMessages::Shown>{{RecordingMessages::Kind::Error, paste.message}}));
    EXPECT_EQ(cells(*g), before);
    messages.clear();
    if (typing)
        key(Qt::Key_Return); // what was typed stays in its editor, for its cell
    key(Qt::Key_Escape);
    EXPECT_EQ(messages.texts(),
              typing ? std::vector<std::string>{EditorDialog::Leave_Question} : std::vector<std::string>{})
        << "only what was typed is a change";
    EXPECT_EQ(dialog->isVisible(), typing);
}

const RefusedPaste Refused_Pastes[] = {
    {.name = "FourRowsFromRow8",
     .text = Four_Rows,
     .row = 8,
     .column = 1,
     .message = "The block has 4 rows: pasted from row 8 it would run past row 10, the table's last. Paste it "
                "from row 7 or higher, or copy fewer rows.\nNothing was pasted."},
    {.name = "ThreeColumnsFromDimension",
     .text = "0x181\t8\tspeed\n",
     .row = 1,
     .column = 2,
     .message = "The block has 3 columns: pasted from the Dimension column it would run past Mnemonic, the "
                "table's last. Paste it from the COB-ID column, or copy fewer columns.\nNothing was pasted."},
    {.name = "ACellWithALineBreak",
     .text = "0x181\t8\t\"first\r\nsecond\"\r\n0x182\t4\ttorque\r\n",
     .row = 3,
     .column = 1,
     .message = "Row 3, Mnemonic: \"first\\r\\nsecond\" holds a line break.\nA cell holds one line of text without "
                "tabs or control characters. Nothing was pasted; mend those cells where they were copied from and "
                "copy them again."},
    {.name = "OneCellWithALineBreak",
     .text = "\"first\nsecond\"",
     .row = 2,
     .column = 3,
     .message = "Row 2, Mnemonic: \"first\\nsecond\" holds a line break.\nA cell holds one line of text without "
                "tabs or control characters. Nothing was pasted; mend those cells where they were copied from and "
                "copy them again."},
};

std::string refused_name(const testing::TestParamInfo<PdoGridRefusedPaste::ParamType>& info)
{
    const auto& [window, paste, typing] = info.param;
    return std::string(window.name) + paste.name + (typing ? "InItsEditor" : "OnACell");
}

INSTANTIATE_TEST_SUITE_P(Keys, PdoGridRefusedPaste,
                         testing::Combine(testing::Values(Receive, Transmit), testing::ValuesIn(Refused_Pastes),
                                          testing::Bool()),
                         refused_name);

// Ctrl+V while a cell is being typed in: one cell's text goes in at the cursor, without the line
// break a spreadsheet ends it with; a block takes what was typed and goes in as on the cell.
TEST_P(PdoGridPaste, InACellsEditorOneCellGoesInAtTheCursorAndABlockIntoTheCells)
{
    const auto dialog = make_window(GetParam(), ws, messages);
    into_the_grid(*dialog, GetParam());
    auto* g = control<QTableWidget>(*dialog, "sgA");
    go_to(1, 3);
    keys("motor ");
    clipboard("speed\r\n");
    key(Qt::Key_V, Qt::ControlModifier);
    key(Qt::Key_Return);
    EXPECT_EQ(g->item(0, 3)->text().toStdString(), "motor speed");

    key(Qt::Key_Left); // from row 2's Mnemonic to its COB-ID
    key(Qt::Key_Left);
    keys("0x999");
    clipboard("0x182\t4\n");
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cells(*g)[1], (std::vector<std::string>{"0x182", "4", ""}));
    for (const QLineEdit* editor : g->findChildren<QLineEdit*>())
        EXPECT_FALSE(editor->isVisible()) << "the editor stays open over the pasted block";
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Keys, PdoGridPaste, testing::Values(Receive, Transmit),
                         [](const testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

} // namespace
