/*
 * Checks the "Set Communication" dialog, TFParGen, from the outside. Each test builds it on the
 * fixture's workspace and message recorder, shows it, works its controls by object name, and then
 * checks three things: what the recorder caught, the dialog's result and visibility, and the bytes
 * of ws.ParGen_File. The dialog reads that path at each showing and writes it on OK, so a test
 * writes the file before show() to seed it. The first fixture covers defaults, change tracking,
 * every way of closing, the order of the checks, failed saves and files changed on disk. The
 * second fixture runs one load-and-save round trip for each row of Comm_Param_Table.
 */
#include "configurator/ui/TFParGen.h"
#include "project/comm_param_table.h"
#include "project/par_gen_file.h"
#include "tests/editors_ui/project_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <ostream>

namespace {

using Kind = RecordingMessages::Kind;

// The confirmation every way of leaving must raise, and only when a control differs from what the
// showing loaded.
const std::string Question = "Do you want to exit without saving changes?";

// The dialog is a member, so a new one is built for each test; base-class members such as ws and
// messages are built before it.
class ParGenWindow : public ProjectFixture {
protected:
    TFParGen dialog{ws, messages};

    // These helpers find a control by its object name, so a renamed control breaks the tests that
    // use it.
    QLineEdit* edit(const char* name) { return control<QLineEdit>(dialog, name); }
    QComboBox* list(const char* name) { return control<QComboBox>(dialog, name); }
    QCheckBox* box(const char* name) { return control<QCheckBox>(dialog, name); }
    void click(const char* name) { control<QPushButton>(dialog, name)->click(); }

    // What the controls show, in the order of the file.
    std::vector<std::string> shown()
    {
        // Turns QString into std::string so that the whole vector compares with string literals
        // and prints readably on failure.
        auto t = [](const QString& s) { return s.toStdString(); };
        return {t(edit("E_CANopen_ID")->text()),
                t(list("CB_CANopen_Baud")->currentText()),
                box("CB_CANopen_SetOpe")->isChecked() ? "checked" : "unchecked",
                box("CB_CANopen_SetOpeNet")->isChecked() ? "checked" : "unchecked",
                t(edit("E_CANopen_Delay")->text()),
                t(edit("E_CANopen_SDO_TO")->text()),
                t(list("CB_Serial_Serial")->currentText()),
                t(list("CB_Serial_Baud")->currentText()),
                t(list("CB_Serial_Par")->currentText())};
    }
};

// A complete file. Its lists are stored as indices: CANopen_Baud 4 is the fifth item, 250K;
// Serial_Serial 1 is RS485; Serial_Baud 3 is 9600; Serial_Par 1 is EVEN.
const std::string Stored_File = "<Par_Gen><CANopen_ID>0x20</CANopen_ID><CANopen_Baud>4</CANopen_Baud>"
                                "<CANopen_Set_Ope>1</CANopen_Set_Ope><CANopen_Set_Ope_Net>0</CANopen_Set_Ope_Net>"
                                "<CANopen_Delay>3</CANopen_Delay><CANopen_SDO_TO>500</CANopen_SDO_TO>"
                                "<Serial_Serial>1</Serial_Serial><Serial_Baud>3</Serial_Baud>"
                                "<Serial_Par>1</Serial_Par></Par_Gen><!--SW_VERSION = 1.001-->";

// What Stored_File must show, traced item by item from the indices in the file.
const std::vector<std::string> Stored_Shown{"0x20", "250K",  "checked", "unchecked", "3",
                                            "500",  "RS485", "9600",    "EVEN"};

TEST_F(ParGenWindow, WithoutAFileShowsTheDefaultsAndCancelClosesWithoutAQuestion)
{
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Set Communication");
    EXPECT_EQ(
        shown(),
        (std::vector<std::string>{"10", "1000K", "unchecked", "unchecked", "0", "10000", "RS232", "115200", "NONE"}));
    click("Btn_Cancel");
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_FALSE(dialog.isVisible());
    // Cancel never creates the file, even though the defaults would be savable.
    EXPECT_FALSE(file_exists(ws.ParGen_File));
}

TEST_F(ParGenWindow, ListsOfferExactlyTheirItems)
{
    auto items = [](QComboBox* l) {
        std::vector<std::string> all;
        for (int i = 0; i < l->count(); ++i)
            all.push_back(l->itemText(i).toStdString());
        return all;
    };
    EXPECT_EQ(items(list("CB_CANopen_Baud")),
              (std::vector<std::string>{"20K", "50K", "100K", "125K", "250K", "500K", "800K", "1000K"}));
    EXPECT_EQ(items(list("CB_Serial_Serial")), (std::vector<std::string>{"RS232", "RS485"}));
    EXPECT_EQ(items(list("CB_Serial_Baud")),
              (std::vector<std::string>{"1200", "2400", "4800", "9600", "19200", "38400", "57600", "115200"}));
    EXPECT_EQ(items(list("CB_Serial_Par")), (std::vector<std::string>{"NONE", "EVEN", "ODD"}));
    // A list that cannot be edited only takes its listed items, so the stored index always names
    // one of them.
    EXPECT_FALSE(list("CB_CANopen_Baud")->isEditable());
}

TEST_F(ParGenWindow, ShowsTheFileAndFillingIsNoChange)
{
    write_file(ws.ParGen_File, Stored_File);
    dialog.show();
    EXPECT_EQ(shown(), Stored_Shown);
    // Filling the controls from the file must not count as a user change, or Cancel would ask at
    // once.
    EXPECT_FALSE(dialog.is_changed());
    click("Btn_Cancel");
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(ParGenWindow, CancelAfterAChangeAsksNoKeepsTheDialogYesClosesWithoutWriting)
{
    write_file(ws.ParGen_File, Stored_File);
    dialog.show();
    edit("E_CANopen_ID")->setText("99");

    // The recorder answers No unless answer_next was set, so the dialog has to stay open with the
    // edit intact.
    click("Btn_Cancel"); // answered No
    EXPECT_EQ(messages.shown(), (std::vector<RecordingMessages::Shown>{{Kind::Confirm, Question}}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(edit("E_CANopen_ID")->text(), "99");

    messages.answer_next(true);
    click("Btn_Cancel");
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{Question, Question}));
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // Yes discards the change: the file is byte for byte what was written before.
    EXPECT_EQ(read_file(ws.ParGen_File), Stored_File);
}

TEST_F(ParGenWindow, AnyControlCountsAsAChange)
{
    const std::vector<std::function<void()>> changes{
        [this] { list("CB_Serial_Par")->setCurrentIndex(2); },
        [this] { box("CB_CANopen_SetOpeNet")->click(); },
        [this] { edit("E_CANopen_SDO_TO")->setText("1"); },
    };
    for (const auto& change : changes) {
        // Cleared for each change so that only this round's question is counted.
        messages.clear();
        dialog.show();
        change();
        click("Btn_Cancel");
        EXPECT_EQ(messages.texts(), std::vector<std::string>{Question});
        // The next show() starts again from the file and clears the change state, so each lambda
        // is tested alone.
        dialog.hide();
    }
}

// The close box asks as Cancel does; a close of the tool's own (its stop signals) asks nothing.
TEST_F(ParGenWindow, CloseBoxAsksAfterAChangeAndTheToolsOwnCloseDoesNot)
{
    dialog.show();
    edit("E_CANopen_Delay")->setText("7");
    // A close from the window system goes through the same question as Cancel.
    dialog.windowHandle()->close(); // the close box, as a window manager sends it; answered No
    EXPECT_EQ(messages.texts(), std::vector<std::string>{Question});
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(edit("E_CANopen_Delay")->text(), "7");

    messages.clear();
    // The flag is set through the class rather than this dialog, so it is set back at once to keep
    // it out of later tests.
    EditorDialog::set_tool_ending(true);
    QApplication::closeAllWindows();
    EditorDialog::set_tool_ending(false);
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    // A close during the tool's ending saves nothing, pending change included.
    EXPECT_FALSE(file_exists(ws.ParGen_File));
}

TEST_F(ParGenWindow, EscapeIsCancelAndAsksAfterAChange)
{
    dialog.show();
    edit("E_CANopen_Delay")->setText("7");
    // The Escape key is sent straight to the dialog, which treats it like Cancel, so the question
    // must come first.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &escape);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{Question});
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ParGenWindow, OkSavesTheValuesAsTyped)
{
    dialog.show();
    edit("E_CANopen_ID")->setText("0x7F");
    list("CB_CANopen_Baud")->setCurrentIndex(3);
    box("CB_CANopen_SetOpe")->click();
    // The leading space is kept, as is the hex form of the ID: numbers are saved as typed text,
    // not normalized.
    edit("E_CANopen_Delay")->setText(" 255");
    edit("E_CANopen_SDO_TO")->setText("50000");
    list("CB_Serial_Serial")->setCurrentIndex(1);
    list("CB_Serial_Baud")->setCurrentIndex(0);
    list("CB_Serial_Par")->setCurrentIndex(2);
    click("Btn_OK");

    EXPECT_TRUE(messages.shown().empty()) << messages.texts().front();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    // Lists are saved as indices (3 is 125K; Serial index 1, Baud 0, Parity 2). The check box
    // clicked from unchecked saves 1.
    EXPECT_EQ(read_file(ws.ParGen_File),
              "<Par_Gen><CANopen_ID>0x7F</CANopen_ID><CANopen_Baud>3</CANopen_Baud>"
              "<CANopen_Set_Ope>1</CANopen_Set_Ope><CANopen_Set_Ope_Net>0</CANopen_Set_Ope_Net>"
              "<CANopen_Delay> 255</CANopen_Delay><CANopen_SDO_TO>50000</CANopen_SDO_TO>"
              "<Serial_Serial>1</Serial_Serial><Serial_Baud>0</Serial_Baud><Serial_Par>2</Serial_Par>"
              "</Par_Gen><!--SW_VERSION = 1.001-->");
}

TEST_F(ParGenWindow, OkShowsTheFirstFailingCheckAndStaysOpenUntilAllPass)
{
    dialog.show();
    // Each value is just past its upper bound: 128 over 127, 256 over 255, 50001 over 50000.
    edit("E_CANopen_ID")->setText("128");
    edit("E_CANopen_Delay")->setText("256");
    edit("E_CANopen_SDO_TO")->setText("50001");

    const std::vector<std::pair<const char*, std::string>> fixes{
        {"E_CANopen_ID", "Error CANopen!! ID Device must be between 1 and 127"},
        {"E_CANopen_Delay", "Error CANopen!! Delay must be between 0 and 255"},
        {"E_CANopen_SDO_TO", "Error CANopen!! SDO Timeout must be between 0 and 50000"},
    };
    // The checks run in the order ID, Delay, SDO Timeout; mending one value shows the next error,
    // and no file is written until all pass.
    for (const auto& [name, message] : fixes) {
        messages.clear();
        click("Btn_OK");
        EXPECT_EQ(messages.shown(), (std::vector<RecordingMessages::Shown>{{Kind::Error, message}}));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(file_exists(ws.ParGen_File));
        // "1" lies inside all three ranges, so it mends any of them.
        edit(name)->setText("1");
    }
    messages.clear();
    click("Btn_OK");
    EXPECT_TRUE(messages.shown().empty());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(file_exists(ws.ParGen_File));
}

TEST_F(ParGenWindow, AListIndexOutsideItsListShowsAndSavesTheDefault)
{
    // Index 8 is one past the last of the eight baud items, and -1 is before the first parity
    // item; both fall back to the default.
    write_file(ws.ParGen_File, "<Par_Gen><CANopen_Baud>8</CANopen_Baud><Serial_Par>-1</Serial_Par></Par_Gen>");
    dialog.show();
    EXPECT_EQ(list("CB_CANopen_Baud")->currentText(), "1000K");
    EXPECT_EQ(list("CB_Serial_Par")->currentText(), "NONE");
    click("Btn_OK");
    const std::string saved = read_file(ws.ParGen_File);
    // The fallback is saved as its own index: 1000K is index 7, NONE is index 0.
    EXPECT_NE(saved.find("<CANopen_Baud>7</CANopen_Baud>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<Serial_Par>0</Serial_Par>"), std::string::npos) << saved;
}

const std::vector<std::string> Default_Shown{"10",    "1000K", "unchecked", "unchecked", "0",
                                             "10000", "RS232", "115200",    "NONE"};

TEST_F(ParGenWindow, ABrokenFileIsReportedAndTheControlsShowTheDefaults)
{
    // First showing: the defaults, never the form's starting values.
    write_file(ws.ParGen_File, "<Par_Gen><CANopen_ID>5</CANopen_ID>");
    dialog.show();
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, Kind::Error);
    // rfind with position 0 only matches at the start, so this checks that the message begins with
    // the path and ": ".
    EXPECT_EQ(messages.shown()[0].text.rfind(ws.ParGen_File + ": ", 0), 0u) << messages.shown()[0].text;
    EXPECT_EQ(shown(), Default_Shown);
    EXPECT_FALSE(dialog.is_changed());
    click("Btn_OK"); // saves the defaults, as with no file
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::string saved = read_file(ws.ParGen_File);
    EXPECT_NE(saved.find("<CANopen_Delay>0</CANopen_Delay><CANopen_SDO_TO>10000</CANopen_SDO_TO>"), std::string::npos)
        << saved;

    // A later showing forgets what the previous one left, changes included.
    write_file(ws.ParGen_File, Stored_File);
    // This second showing must not carry over the error state or the values of the first one.
    dialog.show();
    edit("E_CANopen_Delay")->setText("4");
    messages.answer_next(true);
    click("Btn_Cancel");
    // The change made at 255 was discarded with Yes; now a file that is not XML must again give
    // the defaults, with no change flagged.
    write_file(ws.ParGen_File, "not xml");
    messages.clear();
    dialog.show();
    EXPECT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(shown(), Default_Shown);
    EXPECT_FALSE(dialog.is_changed());
}

TEST_F(ParGenWindow, AFileThatStartsBeforeItsRootIsNamedWhenItShowsTheDefaults)
{
    // The declaration comes first, so the reader meets it before <Par_Gen> and takes every value
    // at its default.
    write_file(ws.ParGen_File, "<?xml version=\"1.0\"?>" + Stored_File);
    dialog.show();
    EXPECT_EQ(messages.shown(),
              (std::vector<RecordingMessages::Shown>{
                  {Kind::Error,
                   ws.ParGen_File
                       + ": an XML declaration stands before its root element <Par_Gen>, and the tool reads a "
                         "file from its first node: every value is taken at its default. OK saves what the dialog "
                         "shows in its place."}}));
    EXPECT_EQ(shown(), Default_Shown);
}

TEST_F(ParGenWindow, AFailedSaveIsReportedAndTheDialogStaysOpen)
{
    // The folder does not exist, so the write fails; the error must name the path and keep the
    // dialog open.
    ws.ParGen_File = dir / "gone/ParGen.xml";
    dialog.show();
    click("Btn_OK");
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, Kind::Error);
    EXPECT_NE(messages.shown()[0].text.find(ws.ParGen_File), std::string::npos) << messages.shown()[0].text;
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(ParGenWindow, ReadsAndWritesThePathCurrentAtEachShowing)
{
    dialog.show();
    click("Btn_OK");
    TempDir other;
    ws.Proj_Dir = other.path();
    // Set_Files derives ParGen_File again from Proj_Dir, here other/ParGen.xml, and the next
    // show() must use the new path.
    ws.Set_Files();
    write_file(ws.ParGen_File, Stored_File);
    dialog.show();
    EXPECT_EQ(shown(), Stored_Shown);
    edit("E_CANopen_ID")->setText("1");
    click("Btn_OK");
    EXPECT_NE(read_file(other / "ParGen.xml").find("<CANopen_ID>1</CANopen_ID>"), std::string::npos);
    // The first folder keeps the default ID 10 saved by the first OK; the second save did not
    // touch it.
    EXPECT_NE(read_file(dir / "ParGen.xml").find("<CANopen_ID>10</CANopen_ID>"), std::string::npos);
}

// Shows a window and types a new text into one of its edits with the keyboard.
void retype(TFParGen& window, const char* name, const char* text)
{
    window.show();
    // Key clicks only reach the edit once the window is active, so the test waits for that before
    // typing.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* e = control<QLineEdit>(window, name);
    QTest::mouseClick(e, Qt::LeftButton);
    // Ctrl+A selects the whole text, so the keys typed next replace it instead of being added to
    // it.
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(e, text);
}

// Two tools on one program folder both show "Set Communication": the first saves the ID, the
// second the delay, which would wipe out the ID.
TEST_F(ParGenWindow, AFileSavedMeanwhileIsNamedBeforeItIsOverwritten)
{
    write_file(ws.ParGen_File, Stored_File);
    dialog.show(); // the second tool
    // The first dialog is built after the second was shown, so its save comes after the second
    // dialog read the file.
    TFParGen first(ws, messages);
    retype(first, "E_CANopen_ID", "33");
    QTest::mouseClick(control<QPushButton>(first, "Btn_OK"), Qt::LeftButton);
    ASSERT_EQ(first.result(), QDialog::Accepted);
    const std::string first_save = read_file(ws.ParGen_File);
    ASSERT_NE(first_save.find("<CANopen_ID>33</CANopen_ID>"), std::string::npos);

    retype(dialog, "E_CANopen_Delay", "7");
    const std::string question = ws.ParGen_File
        + " was changed on disk after this dialog opened it. Overwrite it with what this dialog shows?";
    QTest::mouseClick(control<QPushButton>(dialog, "Btn_OK"), Qt::LeftButton); // answered No
    EXPECT_EQ(messages.shown(), (std::vector<RecordingMessages::Shown>{{Kind::Confirm, question}}));
    EXPECT_TRUE(dialog.isVisible());
    // No leaves the other tool's save on disk and keeps the dialog open.
    EXPECT_EQ(read_file(ws.ParGen_File), first_save);
    EXPECT_EQ(edit("E_CANopen_Delay")->text(), "7"); // as the user left it
    // The dialog does not reload from disk; it still shows the ID it read when shown.
    EXPECT_EQ(edit("E_CANopen_ID")->text(), "0x20");

    messages.answer_next(true);
    QTest::mouseClick(control<QPushButton>(dialog, "Btn_OK"), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{question, question}));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const std::string saved = read_file(ws.ParGen_File);
    // Yes writes what this dialog shows, so the other tool's ID 33 is lost.
    EXPECT_NE(saved.find("<CANopen_ID>0x20</CANopen_ID>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<CANopen_Delay>7</CANopen_Delay>"), std::string::npos) << saved;
}

TEST_F(ParGenWindow, AFileThatAppearedSinceTheShowingCountsAsChangedAndChecksComeFirst)
{
    // No file exists at this showing, so a file that appears later counts as a change on disk.
    retype(dialog, "E_CANopen_ID", "200");
    write_file(ws.ParGen_File, Stored_File); // a script, meanwhile
    QTest::mouseClick(control<QPushButton>(dialog, "Btn_OK"), Qt::LeftButton);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Error CANopen!! ID Device must be between 1 and 127"});

    messages.clear();
    // Two backspaces leave "2", which is in range, so the disk question is the next one to appear.
    QTest::keyClick(edit("E_CANopen_ID"), Qt::Key_Backspace);
    QTest::keyClick(edit("E_CANopen_ID"), Qt::Key_Backspace);
    QTest::mouseClick(control<QPushButton>(dialog, "Btn_OK"), Qt::LeftButton);
    EXPECT_EQ(messages.shown(),
              (std::vector<RecordingMessages::Shown>{
                  {Kind::Confirm,
                   ws.ParGen_File
                       + " was changed on disk after this dialog opened it. Overwrite it with what "
                         "this dialog shows?"}}));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(read_file(ws.ParGen_File), Stored_File);
}

TEST_F(ParGenWindow, ButtonsSit17PixelsBelowTheSerialBoxInAFixedWindow)
{
    const QRect serial = control<QGroupBox>(dialog, "GB_Serial")->geometry();
    const int below = serial.y() + serial.height();
    EXPECT_EQ(control<QPushButton>(dialog, "Btn_OK")->y(), below + 17);
    EXPECT_EQ(control<QPushButton>(dialog, "Btn_Cancel")->y(), below + 17);
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    // The window is fixed at 312 wide, and it ends 45 pixels below the top of the buttons, which
    // is 62 below the Serial box.
    EXPECT_EQ(dialog.minimumSize(), QSize(312, below + 62));
    EXPECT_EQ(control<QGroupBox>(dialog, "GB_CANopen")->title(), " CANopen ");
    EXPECT_EQ(serial.width(), control<QGroupBox>(dialog, "GB_CANopen")->width());
}

} // namespace

// A row as a failure names it.
void PrintTo(const CommParamRow& row, std::ostream* out) { *out << row.element; }

namespace {

// Every row of the parameter table has its control, which shows what the file holds and saves
// what the user sets.
class ParGenWindowRows : public ProjectFixture, public testing::WithParamInterface<CommParamRow> {
protected:
    TFParGen dialog{ws, messages};
    // The row for this instance. Each of its values chooses which control and which CommParams
    // member the test drives.
    const CommParamRow& row = GetParam();
    QWidget* field() { return control<QWidget>(dialog, std::string(row.control).c_str()); }
    void click_ok() { QTest::mouseClick(control<QPushButton>(dialog, "Btn_OK"), Qt::LeftButton); }

    // What the control shows, as ParGen.xml stores it.
    std::string shown()
    {
        // Gives the text the file stores: the edit's text as it stands, a list's index as a
        // decimal number, or 1 or 0 for a box.
        switch (row.kind) {
        case CommParamKind::Number: return static_cast<QLineEdit*>(field())->text().toStdString();
        case CommParamKind::List: return std::to_string(static_cast<QComboBox*>(field())->currentIndex());
        case CommParamKind::Box: return static_cast<QCheckBox*>(field())->isChecked() ? "1" : "0";
        }
        // Only reached for a kind outside the three cases.
        return {};
    }
};

TEST_P(ParGenWindowRows, ShowsTheFilesValueAndOkSavesIt)
{
    CommParams stored;
    switch (row.kind) {
    case CommParamKind::Number: {
        char hex[16];
        // One below the top of the range, written in hex to show that the text is kept as typed;
        // for example, high 255 stores "0xFE".
        std::snprintf(hex, sizeof hex, "0x%X", static_cast<unsigned>(row.high - 1)); // kept as typed
        stored.*row.edit = hex;
        break;
    }
    // Picks an index other than the default, so the value shown has to come from the file.
    case CommParamKind::List: stored.*row.index = row.default_value == 0 ? 1 : 0; break;
    // Stores the opposite of the default box state.
    case CommParamKind::Box: stored.*row.box = row.default_value == 0; break;
    }
    write_par_gen_file(ws.ParGen_File, stored);

    dialog.show();
    EXPECT_EQ(shown(), comm_param_text(stored, row));
    click_ok();
    // The round trip must give back every member unchanged, not only this row's member.
    EXPECT_EQ(read_par_gen_file(ws.ParGen_File), stored);
}

TEST_P(ParGenWindowRows, OkSavesWhatTheUserSets)
{
    dialog.show();
    CommParams expected;
    QWidget* f = field();
    f->setFocus();
    switch (row.kind) {
    case CommParamKind::Number: {
        // Types the top of the range, or the bottom when the default is already the top, so the
        // value always moves away from the default.
        const std::int32_t typed = row.default_value != row.high ? row.high : row.low;
        QTest::keyClick(f, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(f, QString::number(typed));
        expected.*row.edit = std::to_string(typed);
        break;
    }
    case CommParamKind::List: {
        // On the last item Down would not move, so it goes Up instead: for example, default 7 with
        // high 7 gives 6.
        const bool last = row.default_value == row.high;
        QTest::keyClick(f, last ? Qt::Key_Up : Qt::Key_Down);
        expected.*row.index = row.default_value + (last ? -1 : 1);
        break;
    }
    case CommParamKind::Box:
        QTest::keyClick(f, Qt::Key_Space);
        // expected starts as CommParams{}, so the final comparison relies on that holding the
        // values the dialog shows with no file.
        expected.*row.box = !(expected.*row.box);
        break;
    }
    ASSERT_TRUE(dialog.is_changed());
    // Makes sure the change really differs from the defaults, so the test cannot pass by saving
    // the defaults.
    ASSERT_NE(expected, CommParams{});
    click_ok();
    // The streamed front() is only evaluated when the check fails, so it never runs on an empty
    // list.
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().front();
    EXPECT_EQ(read_par_gen_file(ws.ParGen_File), expected);
}

// One instance for each row of the table, named after the row's XML element.
INSTANTIATE_TEST_SUITE_P(EveryRow, ParGenWindowRows, testing::ValuesIn(Comm_Param_Table),
                         [](const testing::TestParamInfo<CommParamRow>& info) {
                             return std::string(info.param.element);
                         });

} // namespace
