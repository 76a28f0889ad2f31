/*
 * Tests the confirmation questions that OK asks before writing the PDO table, once for the receive
 * window and once for the transmit window. Each test shows the window, types rows with the
 * fixture's keyboard helpers and presses OK with the mouse. It then checks three things: what the
 * recorded messages hold, whether the window stayed open, and what the file holds. A question gets
 * No unless a Yes was queued beforehand with answer_next(true), so a test can press OK again after
 * a No and get the same question again. When several findings apply, the questions come in a fixed
 * order, and errors from the checks come before any question.
 */
#include "tests/editors_ui/pdo_window_fixture.h"

#include <QTest>

namespace {

using Kind = RecordingMessages::Kind;
using Shown = std::vector<RecordingMessages::Shown>;

// What OK asks before a save that would lose or confuse what the user typed, typed and
// answered as a user does.
class PdoSaveQuestions : public PdoWindow {
protected:
    // Wraps row elements in this window's root element, so for Receive saved("") is
    // "<RPDO></RPDO>": a file with no rows.
    std::string saved(const std::string& rows) { return "<" + root() + ">" + rows + "</" + root() + ">"; }
    // Builds the file the opposite window edits, so a test can place identifiers in the other
    // table as saved on disk.
    std::string other_saved(const std::string& rows)
    {
        return "<" + other_root() + ">" + rows + "</" + other_root() + ">";
    }
};

// Row 5 is left empty, so rows 6 and 7 lie past the gap; the save keeps only rows 1 to 4, with
// their text as typed.
TEST_P(PdoSaveQuestions, RowsTypedAfterAnEmptyRowAreNamedAndNoReturnsToTheGrid)
{
    show_active(*dialog);
    for (int r = 1; r <= 4; ++r)
        key_in_row(r, std::to_string(0x200 + r), "8");
    key_in_row(6, "0x206", "2", "after the gap");
    key_in_row(7, "0x207", "2");

    const std::string question = "Rows 6 and 7 lie after the empty row 5 and will not be saved. Save anyway?";
    // A No leaves no file behind and leaves the typed rows in the grid untouched.
    mouse_ok(); // answered No
    EXPECT_EQ(messages.shown(), (Shown{{Kind::Confirm, question}}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(file_exists(file()));
    EXPECT_EQ(cell(6, 1), "0x206"); // the grid as the user left it
    EXPECT_EQ(cell(7, 2), "2");

    messages.answer_next(true);
    mouse_ok();
    // The first No and this Yes each saw the question, so it is recorded twice.
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{question, question}));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(read_file(file()),
              saved("<row COB-ID=\"513\" Dimension=\"8\" Mnemonic=\"\"/>"
                    "<row COB-ID=\"514\" Dimension=\"8\" Mnemonic=\"\"/>"
                    "<row COB-ID=\"515\" Dimension=\"8\" Mnemonic=\"\"/>"
                    "<row COB-ID=\"516\" Dimension=\"8\" Mnemonic=\"\"/>"));
}

// A row whose only text the user rubs out counts as empty. If row 3 still counted as typed, it
// would lie after the empty row 2 and would be asked about.
TEST_P(PdoSaveQuestions, RowsEmptiedAfterTheTableAreNoTypedRows)
{
    show_active(*dialog);
    key_in_row(1, "0x201", "8");
    key_in_row(3, "", "", "x");
    // The user takes back the Mnemonic typed in row 3: edit the cell, rub it out, leave it.
    QTableWidget* g = grid();
    // Row index 2 and column 3 are row 3's Mnemonic cell; F2 opens its editor, End and Backspace
    // remove the "x", and Tab commits the empty text.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualItemRect(g->item(2, 3)).center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(cell(3, 3), "");

    mouse_ok();
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().front();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// Decimal 385 is 0x181, so rows 1 and 3 hold one identifier written two ways; the question names
// it in hex along with both writings.
TEST_P(PdoSaveQuestions, OneCobIdWrittenTwoWaysInTheTableIsNamedBeforeSaving)
{
    show_active(*dialog);
    key_in_row(1, "385", "8", "speed");
    key_in_row(2, "0x300", "8");
    key_in_row(3, "0x181", "4", "speed again");

    const std::string question
        = "COB-ID 0x181 is used twice: " + table() + " rows 1 and 3 (written 385 and 0x181). Save anyway?";
    mouse_ok(); // answered No
    EXPECT_EQ(messages.shown(), (Shown{{Kind::Confirm, question}}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(file_exists(file()));
    EXPECT_EQ(cell(3, 1), "0x181");

    messages.answer_next(true);
    mouse_ok();
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{question, question}));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Yes saves each COB-ID exactly as typed; nothing is rewritten to hex.
    EXPECT_EQ(read_file(file()),
              saved("<row COB-ID=\"385\" Dimension=\"8\" Mnemonic=\"speed\"/>"
                    "<row COB-ID=\"0x300\" Dimension=\"8\" Mnemonic=\"\"/>"
                    "<row COB-ID=\"0x181\" Dimension=\"4\" Mnemonic=\"speed again\"/>"));
}

// Row 2 of the other table holds 0x181, which equals the 385 typed here, so the question names
// that row of the other table.
TEST_P(PdoSaveQuestions, ACobIdOfTheOtherTableAsSavedIsNamedBeforeSaving)
{
    write_file(other_file(),
               other_saved("<row COB-ID=\"0x100\" Dimension=\"8\" Mnemonic=\"\"/>"
                           "<row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"\"/>"));
    show_active(*dialog);
    key_in_row(1, "385", "8");

    const std::string other_table = GetParam().direction == PdoDirection::Receive ? "transmit" : "receive";
    mouse_ok(); // answered No
    EXPECT_EQ(messages.shown(),
              (Shown{{Kind::Confirm,
                      "COB-ID 0x181 of " + table() + " row 1 is used in the " + other_table
                          + " table too, in row 2 (written 385 and 0x181). Save "
                            "anyway?"}}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(file_exists(file()));

    messages.answer_next(true);
    mouse_ok();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(read_file(file()), saved("<row COB-ID=\"385\" Dimension=\"8\" Mnemonic=\"\"/>"));
}

// A shared identifier the user accepted is not asked about again at every save of the same
// file beside the same other table; a new one, or a changed other table, is.
TEST_P(PdoSaveQuestions, AnAcceptedCobIdIsAskedOnceForTheSameTables)
{
    // The question uses the other table's word, "transmit" when the receive window is under test.
    const std::string other_table = GetParam().direction == PdoDirection::Receive ? "transmit" : "receive";
    const std::string shared
        = "COB-ID 0x181 of " + table() + " row 1 is used in the " + other_table + " table too, in rows 1 and 2";
    // Both rows of the other table hold 0x181, so the shared question names rows 1 and 2 of it.
    write_file(other_file(),
               other_saved("<row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"\"/>"
                           "<row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"\"/>"));
    show_active(*dialog);
    key_in_row(1, "0x181", "8", "speed");
    messages.answer_next(true);
    mouse_ok();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{shared + ". Save anyway?"});

    // The next save of the same table: nothing new to accept.
    messages.clear();
    show_active(*dialog);
    // Row 1 still shares 0x181 with the unchanged other file, but that finding was accepted and is
    // not asked about again.
    key_in_row(2, "0x300", "8", "torque");
    mouse_ok();
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().front();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // A new finding is asked, alone.
    messages.clear();
    show_active(*dialog);
    // Decimal 768 is 0x300, a duplicate of row 2 inside this table; it is asked about without
    // repeating the accepted shared identifier.
    key_in_row(3, "768", "8");
    mouse_ok(); // answered No
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"COB-ID 0x300 is used twice: " + table()
                                       + " rows 2 and 3 (written 0x300 and 768). Save anyway?"});
    EXPECT_TRUE(dialog->isVisible());
    messages.answer_next(true); // leave without saving
    // The queued Yes answers the question that Cancel asks about leaving without saving, so the
    // window closes and row 3 is never saved.
    QTest::mouseClick(control<QPushButton>(*dialog, GetParam().cancel), Qt::LeftButton);
    ASSERT_FALSE(dialog->isVisible());

    // The other table changed since: what was accepted beside it is asked again.
    write_file(other_file(),
               other_saved("<row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"\"/>"
                           "<row COB-ID=\"0x181\" Dimension=\"2\" Mnemonic=\"\"/>"));
    messages.clear();
    show_active(*dialog);
    mouse_ok(); // answered No
    // Only the shared question returns, so the row 3 typed before Cancel is no longer in the grid.
    EXPECT_EQ(messages.texts(), std::vector<std::string>{shared + ". Save anyway?"});
}

// Two tools on one program folder: the second save would wipe out the first.
TEST_P(PdoSaveQuestions, AFileSavedMeanwhileIsNamedBeforeItIsOverwritten)
{
    // The window called dialog opens the file before the first tool saves, which makes its view
    // stale.
    write_file(file(), saved("<row COB-ID=\"0x201\" Dimension=\"8\" Mnemonic=\"m1\"/>"));
    show_active(*dialog); // the second tool
    const std::unique_ptr<PdoTableDialog> first = make_dialog();
    show_active(*first);
    key_in_row(*first, 2, "0x282", "8", "first tool");
    mouse_ok(*first);
    ASSERT_EQ(first->result(), QDialog::Accepted);
    const std::string first_save = read_file(file());

    show_active(*dialog);
    key_in_row(2, "0x202", "4", "second tool");
    const std::string question
        = file() + " was changed on disk after this dialog opened it. Overwrite it with what this dialog shows?";
    // A No keeps the first tool's save on disk and keeps this window's typed rows in the grid.
    mouse_ok(); // answered No
    EXPECT_EQ(messages.shown(), (Shown{{Kind::Confirm, question}}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(read_file(file()), first_save);
    EXPECT_EQ(cell(2, 3), "second tool");

    messages.answer_next(true);
    mouse_ok();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // Yes overwrites with this grid, so the first tool's 0x282 row is gone.
    EXPECT_EQ(read_file(file()),
              saved("<row COB-ID=\"0x201\" Dimension=\"8\" Mnemonic=\"m1\"/>"
                    "<row COB-ID=\"0x202\" Dimension=\"4\" Mnemonic=\"second tool\"/>"));
}

// There is no file when the window is shown; one written afterwards still counts as a change on
// disk.
TEST_P(PdoSaveQuestions, AFileThatAppearedSinceTheShowingCountsAsChanged)
{
    show_active(*dialog);
    key_in_row(1, "0x201", "8");
    write_file(file(), saved("<row COB-ID=\"0x209\" Dimension=\"1\" Mnemonic=\"a script's\"/>"));
    mouse_ok();
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{file()
                                       + " was changed on disk after this dialog opened it. Overwrite it with what "
                                         "this dialog shows?"});
    EXPECT_TRUE(dialog->isVisible());
}

// Each finding raises its question in turn: the gap at row 3, the duplicate 513 and 0x201 (513 is
// 0x201), then the change on disk.
TEST_P(PdoSaveQuestions, ComeInTheirOrderAndAnyNoStopsTheSave)
{
    show_active(*dialog);
    key_in_row(1, "513", "8");
    key_in_row(2, "0x201", "8");
    key_in_row(4, "0x204", "8");
    write_file(file(), saved("")); // meanwhile

    const std::vector<std::string> questions{
        "Row 4 lies after the empty row 3 and will not be saved. Save anyway?",
        "COB-ID 0x201 is used twice: " + table() + " rows 1 and 2 (written 513 and 0x201). Save anyway?",
        file() + " was changed on disk after this dialog opened it. Overwrite it with what this dialog shows?"};
    // Pass no queues no Yes answers, so question no gets the No. For no = 1 that means the gap
    // question is answered Yes, the duplicate question is answered No, and the file stays as
    // written.
    for (std::size_t no = 0; no < questions.size(); ++no) {
        messages.clear();
        for (std::size_t yes = 0; yes < no; ++yes)
            messages.answer_next(true);
        mouse_ok();
        EXPECT_EQ(messages.texts(), std::vector<std::string>(questions.begin(), questions.begin() + no + 1));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(read_file(file()), saved(""));
    }
    messages.clear();
    for (std::size_t yes = 0; yes < questions.size(); ++yes)
        messages.answer_next(true);
    // Only when every question gets Yes does the save go through.
    mouse_ok();
    EXPECT_EQ(messages.texts(), questions);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

// The grid holds a file's first ten rows; OK rewrites the file from the grid, so a longer file
// loses its other rows: OK names them, and No leaves the window and the file as they were.
TEST_P(PdoSaveQuestions, RowsOfTheFilePastTheGridAreNamedBeforeTheyAreLost)
{
    // The lost rows are the file's rows past the first ten; for 12 rows that is "the other 2, rows
    // 11 to 12", and for exactly 11 rows the wording is "the last one".
    struct Case {
        int file_rows;
        std::string lost; // "" when nothing is asked
    };
    const Case cases[] = {
        {.file_rows = 10, .lost = ""},
        {.file_rows = 11, .lost = "the last one, row 11"},
        {.file_rows = 12, .lost = "the other 2, rows 11 to 12"},
        {.file_rows = 40, .lost = "the other 30, rows 11 to 40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file_rows);
        messages.clear();
        write_file(file(), rows_file(c.file_rows));
        std::unique_ptr<PdoTableDialog> d = make_dialog();
        show_active(*d);
        // Row index 9 is the tenth row, and column 3 is its Mnemonic, which rows_file names "m10".
        EXPECT_EQ(control<QTableWidget>(*d, "sgA")->item(9, 3)->text(), "m10"); // the first ten, as ever
        const std::string question = file() + " holds " + std::to_string(c.file_rows)
            + " rows, but this window shows and keeps only the first 10: saving loses " + c.lost
            + " of the file. Save anyway?";

        mouse_ok(*d); // answered No
        if (c.lost.empty()) {
            EXPECT_TRUE(messages.shown().empty()) << messages.texts().front();
            EXPECT_EQ(d->result(), QDialog::Accepted);
            continue;
        }
        EXPECT_EQ(messages.shown(), (Shown{{Kind::Confirm, question}}));
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(read_file(file()), rows_file(c.file_rows));

        messages.answer_next(true);
        mouse_ok(*d);
        EXPECT_EQ(messages.texts(), (std::vector<std::string>{question, question}));
        EXPECT_EQ(d->result(), QDialog::Accepted);
        // Yes rewrites the file from the grid, which leaves the first ten rows as rows_file(10)
        // writes them.
        EXPECT_EQ(read_file(file()), rows_file(10));
    }
}

// These rows would also raise the duplicate and gap questions. The checks report first and stop
// OK, so no Confirm is shown, and 0x800 lies past 0x7FF, the top identifier in the network test.
TEST_P(PdoSaveQuestions, TheChecksComeFirstAndAskNothing)
{
    show_active(*dialog);
    key_in_row(1, "0x800", "8");
    key_in_row(2, "0x800", "8");
    key_in_row(4, "4", "8");
    mouse_ok();
    for (const RecordingMessages::Shown& shown : messages.shown())
        EXPECT_NE(shown.kind, Kind::Confirm) << shown.text;
    EXPECT_FALSE(messages.shown().empty());
    EXPECT_TRUE(dialog->isVisible());
}

// Each instance is named after Window::name, giving Receive and Transmit in the test names.
INSTANTIATE_TEST_SUITE_P(Windows, PdoSaveQuestions, testing::Values(Receive, Transmit),
                         [](const testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

} // namespace
