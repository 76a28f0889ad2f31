#include "tests/editors_ui/pdo_window_fixture.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>

namespace {

using Kind = RecordingMessages::Kind;
using Shown = std::vector<RecordingMessages::Shown>;

TEST_P(PdoWindow, WithoutAFileShowsHeadersNumbersAndEmptyCellsAndOkWritesAnEmptyTable)
{
    dialog->show();
    EXPECT_EQ(dialog->windowTitle().toStdString(), GetParam().caption);
    QTableWidget* g = grid();
    ASSERT_EQ(g->columnCount(), 4);
    ASSERT_EQ(g->rowCount(), 10);
    const char* headers[] = {"N", "COB-ID", "Dimension", "Mnemonic"};
    const int widths[] = {64, 75, 75, 200};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(g->horizontalHeaderItem(c)->text().toStdString(), headers[c]);
        EXPECT_EQ(g->columnWidth(c), widths[c]);
    }
    EXPECT_EQ(g->horizontalHeader()->height(), 21); // the header row is as high as the others
    for (int r = 1; r <= 10; ++r) {
        EXPECT_EQ(cell(r, 0), std::to_string(r));
        EXPECT_FALSE(g->item(r - 1, 0)->flags() & Qt::ItemIsEditable);
        EXPECT_EQ(g->rowHeight(r - 1), 21);
        for (int c = 1; c <= 3; ++c)
            EXPECT_EQ(cell(r, c), "");
        for (int c = 1; c <= 2; ++c)
            EXPECT_EQ(g->item(r - 1, c)->background().color(), QColor(206, 255, 206));
        EXPECT_NE(g->item(r - 1, 3)->background().color(), QColor(206, 255, 206));
    }
    EXPECT_EQ(control<QFrame>(*dialog, GetParam().panel)->height(), 41);

    click_ok();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(read_file(file()), "<" + root() + "/>");
}

TEST_P(PdoWindow, OkWritesTheRowsAsTypedUpToTheFirstEmptyCobId)
{
    dialog->show();
    type_row(1, "0x181", "8", "Speed");
    type_row(2, "$201", " 2", "");
    type_row(3, "", "4", "after the gap");
    type_row(4, "0x7FF", "1", "lost");
    messages.answer_next(true); // save anyway
    click_ok();
    EXPECT_EQ(messages.shown(),
              (Shown{{Kind::Confirm,
                      "Row 3 has no COB-ID and ends the table: rows 3 and 4 will not be saved. Save anyway?"}}));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(read_file(file()),
              "<" + root()
                  + "><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"Speed\"/>"
                    "<row COB-ID=\"$201\" Dimension=\" 2\" Mnemonic=\"\"/></"
                  + root() + ">");

    dialog->show(); // row 4 is gone on the next showing
    EXPECT_EQ(cell(2, 1), "$201");
    EXPECT_EQ(cell(3, 3), "");
    EXPECT_EQ(cell(4, 1), "");
}

TEST_P(PdoWindow, RowsTypedWithTabBetweenTheCellsAreSavedInOrder)
{
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTableWidget* g = grid();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(0, 1)).center());

    for (const char* text : {"385", "8", "speed", "641", "4", "position"}) {
        type_keys(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Tab after row 2's Mnemonic lands on row 3's COB-ID, not on a row number.
    EXPECT_EQ(g->currentRow(), 2);
    EXPECT_EQ(g->currentColumn(), 1);

    click_ok();
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(read_file(file()),
              "<" + root()
                  + "><row COB-ID=\"385\" Dimension=\"8\" Mnemonic=\"speed\"/>"
                    "<row COB-ID=\"641\" Dimension=\"4\" Mnemonic=\"position\"/></"
                  + root() + ">");
}

// A second click on a cell and typing at once, before the click's own editing begins: what is
// typed goes into that cell, never into another row found by searching for its first key.
TEST_P(PdoWindow, TypingRightAfterASecondClickEditsTheClickedCell)
{
    write_file(file(), rows_file(3));
    dialog->show();
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    QTableWidget* g = grid();
    const QPoint row2 = g->visualItemRect(g->item(1, 1)).center();
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, row2);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, row2, 500); // a second click, no double click
    type_keys("0x285");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(cell(1, 1), "513");
    EXPECT_EQ(cell(2, 1), "0x285");
    EXPECT_EQ(cell(3, 1), "515");
    EXPECT_EQ(g->currentRow(), 2); // Enter took the text and went down
    EXPECT_TRUE(dialog->isVisible()); // and did not press OK
}

// A table filled from the keyboard alone: the grid's current cell is row 1's COB-ID (the receive
// table opens on its OK button, one Shift+Tab before the grid); Tab goes on to the next cell,
// Enter down to the next row, the arrows anywhere; Enter in the grid never presses OK.
TEST_P(PdoWindow, IsFilledFromTheKeyboardAlone)
{
    show_active(*dialog);
    QTableWidget* g = grid();
    const auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    if (GetParam().direction == PdoDirection::Receive) {
        EXPECT_EQ(QApplication::focusWidget(), control<QPushButton>(*dialog, "bitbtn1"));
        key(Qt::Key_Backtab);
    }
    EXPECT_EQ(QApplication::focusWidget(), g);
    EXPECT_EQ(g->currentRow(), 0);
    EXPECT_EQ(g->currentColumn(), 1);

    type_keys("385");
    key(Qt::Key_Tab);
    type_keys("8");
    key(Qt::Key_Return); // down, from row 1's Dimension to row 2's
    EXPECT_EQ(g->currentRow(), 1);
    EXPECT_EQ(g->currentColumn(), 2);
    type_keys("4");
    key(Qt::Key_Return);
    key(Qt::Key_Up);
    key(Qt::Key_Left); // row 2's COB-ID
    type_keys("641");
    key(Qt::Key_Return);
    key(Qt::Key_Return); // on a cell not being edited: down again, not OK
    EXPECT_EQ(g->currentRow(), 3);
    EXPECT_TRUE(dialog->isVisible());

    mouse_ok(*dialog);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(read_file(file()),
              "<" + root()
                  + "><row COB-ID=\"385\" Dimension=\"8\" Mnemonic=\"\"/><row COB-ID=\"641\" Dimension=\"4\" "
                    "Mnemonic=\"\"/></"
                  + root() + ">");
}

TEST_P(PdoWindow, ShowsTheFirstTenRowsOfALongerFileAndWritesThoseTen)
{
    write_file(file(), rows_file(12));
    dialog->show();
    EXPECT_EQ(cell(1, 1), "513");
    EXPECT_EQ(cell(10, 3), "m10");
    messages.answer_next(true); // OK asks first: the rows past the grid are lost
    click_ok();
    EXPECT_EQ(read_file(file()), rows_file(10));
}

TEST_P(PdoWindow, AMissingAttributeIsReportedAndTheCellsReadBeforeItStay)
{
    write_file(file(),
               "<" + root()
                   + "><row COB-ID=\"1\" Dimension=\"8\" Mnemonic=\"a\"/>"
                     "<row COB-ID=\"2\" Dimension=\"4\"/><row COB-ID=\"3\" Dimension=\"8\" Mnemonic=\"c\"/></"
                   + root() + ">");
    dialog->show();
    EXPECT_EQ(messages.shown(), (Shown{{Kind::Error, file() + ": entry 2 has no Mnemonic attribute"}}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(cell(1, 3), "a");
    EXPECT_EQ(cell(2, 1), "2");
    EXPECT_EQ(cell(2, 2), "4");
    EXPECT_EQ(cell(2, 3), "");
    EXPECT_EQ(cell(3, 1), "");
}

// A file that starts with a comment is read as nothing, as the tool always read it; the user is
// told before OK would replace it with the empty grid.
TEST_P(PdoWindow, AFileThatStartsBeforeItsRootIsNamedWhenItShowsEmpty)
{
    write_file(file(), "<!-- by hand -->" + rows_file(2));
    dialog->show();
    EXPECT_EQ(messages.shown(),
              (Shown{{Kind::Error,
                      file() + ": a comment stands before its root element <" + root()
                          + ">, and the tool reads a file from its first node: its table is taken as "
                            "empty. OK saves what the grid shows in its place."}}));
    EXPECT_EQ(cell(1, 1), "");
}

// Every way out that would drop typed rows asks first, No keeping the grid as typed; Yes closes
// without writing, and the next showing has the file's rows. Without a change nothing is asked.
TEST_P(PdoWindow, EveryWayOutAsksBeforeDroppingEdits)
{
    const std::string question = "Do you want to exit without saving changes?";
    const std::vector<std::pair<const char*, std::function<void()>>> ways{
        {"Cancel", [this] { click_cancel(); }},
        {"Esc",
         [this] {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(dialog.get(), &escape);
         }},
        {"close box", [this] { dialog->windowHandle()->close(); }}, // as a window manager sends it
    };
    write_file(file(), rows_file(1));
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        messages.clear();
        dialog->show();
        leave();
        EXPECT_TRUE(messages.shown().empty()); // nothing changed: closed at once
        EXPECT_FALSE(dialog->isVisible());

        dialog->show();
        type_row(1, "0x300", "2", "changed");
        leave(); // answered No
        EXPECT_EQ(messages.shown(), (Shown{{Kind::Confirm, question}}));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(cell(1, 1), "0x300");

        messages.answer_next(true);
        leave();
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(read_file(file()), rows_file(1));
    }
    dialog->show();
    EXPECT_EQ(cell(1, 1), "513");
}

// When the tool is told to end, its stop signals close every window: nothing may hold it then.
TEST_P(PdoWindow, TheToolsOwnCloseAsksNothing)
{
    dialog->show();
    type_row(1, "0x300", "2");
    EditorDialog::set_tool_ending(true);
    QApplication::closeAllWindows();
    EditorDialog::set_tool_ending(false);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(dialog->isVisible());
}

TEST_P(PdoWindow, AFailedSaveIsReportedAndTheDialogStaysOpen)
{
    (GetParam().direction == PdoDirection::Receive ? ws.RPDOs_File : ws.TPDOs_File) = dir / "gone/x.xml";
    dialog->show();
    click_ok();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, Kind::Error);
    EXPECT_NE(messages.shown()[0].text.find(dir / "gone/x.xml"), std::string::npos) << messages.shown()[0].text;
    EXPECT_TRUE(dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Windows, PdoWindow, testing::Values(Receive, Transmit),
                         [](const testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

// The two windows differ only in their checks.
class ReceiveWindow : public ProjectFixture {
protected:
    TFRPdoMB dialog{ws, messages};

public:
    QTableWidget* grid() { return control<QTableWidget>(dialog, "sgA"); }
    void type(int row, int column, const char* text) { grid()->item(row - 1, column)->setText(text); }
    void click_ok() { control<QPushButton>(dialog, "bitbtn1")->click(); }
};

class TransmitWindow : public ProjectFixture {
protected:
    TFTPdoMB dialog{ws, messages};

public:
    QTableWidget* grid() { return control<QTableWidget>(dialog, "sgA"); }
    void type(int row, int column, const char* text) { grid()->item(row - 1, column)->setText(text); }
    void click_ok() { control<QPushButton>(dialog, "bitbtn1")->click(); }
};

// Rows 1 to 5 of a table with a bad COB-ID in row 2 and a bad Dimension in row 5.
template<typename Fixture> void type_two_bad_rows(Fixture& t)
{
    const char* cob_ids[] = {"1", "0x800", "3", "4", "5"};
    const char* dimensions[] = {"8", "8", "8", "8", "9"};
    for (int r = 1; r <= 5; ++r) {
        t.type(r, 1, cob_ids[r - 1]);
        t.type(r, 2, dimensions[r - 1]);
    }
}

// Both tables tell their errors the same way: one error box naming every wrong cell, and the
// first of them current, so that typing mends it.
TEST_F(ReceiveWindow, NamesEveryWrongCellInOneErrorBoxAndStaysOpen)
{
    dialog.show();
    EXPECT_EQ(dialog.focusWidget(), control<QPushButton>(dialog, "bitbtn1"));
    type_two_bad_rows(*this);
    click_ok();
    EXPECT_EQ(messages.shown(),
              (Shown{{Kind::Error,
                      "Error! The COB-ID must be between 0x000 and 0x7FF (row 2: \"0x800\")\n"
                      "Error! The Dimension must be between 1 and 8 (row 5: \"9\")"}}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(file_exists(ws.RPDOs_File));
    EXPECT_EQ(grid()->item(1, 1)->text(), "0x800"); // the grid as the user left it
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), 1);

    messages.clear();
    type(2, 1, "2");
    click_ok();
    EXPECT_EQ(messages.shown(), (Shown{{Kind::Error, "Error! The Dimension must be between 1 and 8 (row 5: \"9\")"}}));
    EXPECT_EQ(grid()->currentRow(), 4);
    EXPECT_EQ(grid()->currentColumn(), 2);
}

TEST_F(ReceiveWindow, AcceptsCobIdZero)
{
    dialog.show();
    type(1, 1, "0");
    type(1, 2, "8");
    // The network's own identifier is asked about, never refused.
    const std::string question
        = "receive row 1: COB-ID 0x000 (written 0) is kept by CANopen for network management (NMT). Save anyway?";
    click_ok(); // answered No
    EXPECT_EQ(messages.shown(), (Shown{{Kind::Confirm, question}}));
    EXPECT_TRUE(dialog.isVisible());
    messages.answer_next(true);
    click_ok();
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{question, question}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(read_file(ws.RPDOs_File), "<RPDO><row COB-ID=\"0\" Dimension=\"8\" Mnemonic=\"\"/></RPDO>");
}

TEST_F(TransmitWindow, NamesEveryWrongCellInOneErrorBoxAndStaysOpen)
{
    dialog.show();
    type_two_bad_rows(*this);
    click_ok();
    EXPECT_EQ(messages.shown(),
              (Shown{{Kind::Error,
                      "Error in row 2. Cob-id must be between 0x001 and 0x7FF (\"0x800\" typed)\n"
                      "Error in row 5. Dimension must be between 1 and 8 (\"9\" typed)"}}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_FALSE(file_exists(ws.TPDOs_File));
    EXPECT_EQ(grid()->currentRow(), 1);
    EXPECT_EQ(grid()->currentColumn(), 1);
}

TEST_F(TransmitWindow, RefusesCobIdZero)
{
    dialog.show();
    type(1, 1, "0");
    type(1, 2, "");
    click_ok();
    EXPECT_EQ(messages.shown(),
              (Shown{{Kind::Error,
                      "Error in row 1. Cob-id must be between 0x001 and 0x7FF (\"0\" typed)\n"
                      "Error in row 1. Dimension must be between 1 and 8 (empty)"}}));
    EXPECT_TRUE(dialog.isVisible());
}

} // namespace
