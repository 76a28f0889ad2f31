#include "tests/editors_ui/pdo_window_fixture.h"

#include <QApplication>
#include <QCoreApplication>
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

} // namespace
