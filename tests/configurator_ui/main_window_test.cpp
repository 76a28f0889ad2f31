/*
 * Drives the main window, its About box and its four step buttons through a ToolFixture, which
 * builds the windows over its own folder `dir` and records the messages the tool shows in
 * `messages`. A dialog's input is scripted with while_modal before the click that shows it. The
 * tests cover the layout, the title and project label, and what a first start and a close write to
 * the settings file. They also cover how the project dialogs change the workspace, the maker's
 * link with and without a browser, the keyboard's focus chain, and the editors and device image of
 * the steps. set_url_opener_for_tests changes how links open for the whole process, so each test
 * that changes it sets back an opener that returns true.
 */
#include "configurator/ui/clickable_label.h"
#include "configurator/ui/maker_page.h"
#include "configurator/workspace/project_store.h"
#include "configurator/workspace/settings_file.h"
#include "platform/error_text.h"
#include "platform/ui/qt_messages.h"
#include "platform/utf8_path.h"
#include "tests/configurator_ui/tool_fixture.h"
#include "tests/support/find_control.h"
#include "tests/support/screenshots.h"
#include "tests/support/shown_text.h"

#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextLayout>
#include <QTextOption>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The window title is this text, then " : " and the project name or "no project open"; the
// trailing blank is part of it, so two blanks stand before the colon.
const QString banner = "www.brevolt.example - Brevolt UP73914 - CANopen / RS232 / RS485 ";

TEST(MainWindow, LaysOutTheFiveStepsAsTheUserKnowsThem)
{
    ToolFixture t;
    TFVozareraFirmWare& w = *t.main;
    w.show();
    save_screenshot(&w, "main-window");

    // Sizes and geometries are pixel values for the default style and font; the step buttons sit
    // 44 pixels apart, from y 80 to 212, below the project row at 36.
    EXPECT_EQ(w.size(), QSize(575, 264));
    EXPECT_EQ(w.palette().color(QPalette::Window), QColor(248, 247, 237));

    struct Expected {
        const char* name;
        QString caption;
        QRect geometry;
    };
    const Expected buttons[] = {
        {"Btn_New", "New project", {80, 36, 145, 26}},
        {"Btn_Open", "Open project", {232, 36, 145, 26}},
        {"Btn_Close", "X", {520, 21, 21, 19}},
        {"Btn_Prm_Gen", "Set Communication", {80, 80, 145, 26}},
        {"Btn_RPDO", "Set Translate PDO", {80, 124, 145, 26}},
        {"Btn_TPDO", "Set Transmit PDO", {80, 168, 145, 26}},
        {"Btn_CreateBin", "Update Device", {80, 212, 145, 26}},
    };
    for (const auto& e : buttons) {
        const QPushButton* button = control<QPushButton>(w, e.name);
        EXPECT_EQ(shown_text(button->text()), e.caption);
        EXPECT_EQ(button->geometry(), e.geometry) << e.caption.toStdString();
        EXPECT_TRUE(button->isVisible());
    }
    EXPECT_EQ(control<QPushButton>(w, "Btn_Info")->geometry(), QRect(493, 21, 21, 19));
    EXPECT_EQ(control<QPushButton>(w, "Btn_Info")->toolTip(), "About");

    // Each Step label sits 11 pixels below the top of its row's buttons: step 1 at 47 beside New
    // and Open at 36, step 2 at 91 beside Set Communication at 80, and so on in steps of 44.
    const int tops[] = {47, 91, 135, 179, 223};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(control<QLabel>(w, QString("L_Step_%1").arg(i + 1))->text(), QString("Step %1").arg(i + 1));
        EXPECT_EQ(control<QLabel>(w, QString("L_Step_%1").arg(i + 1))->pos(), QPoint(16, tops[i]));
    }
    EXPECT_EQ(control<QLabel>(w, "L_Zantrel")->text(), "www.brevolt.example");
    EXPECT_EQ(control<QLabel>(w, "L_Zantrel")->pos(), QPoint(423, 223));
}

TEST(MainWindow, FirstStartRefusesTheStepsAndSavesAnEmptyProject)
{
    ToolFixture t;
    EXPECT_TRUE(fs::is_directory(t.dir / "MASTER"));
    EXPECT_TRUE(fs::is_directory(t.dir / "PROJECTS"));
    EXPECT_EQ(t.main->windowTitle(), banner + " : no project open");
    EXPECT_EQ(control<QLabel>(*t.main, "L_Project")->text(), "No project open");

    // Without a project each of the four steps is refused with the same error, so four clicks give
    // four equal entries.
    for (const char* step : {"Btn_Prm_Gen", "Btn_RPDO", "Btn_TPDO", "Btn_CreateBin"})
        control<QPushButton>(*t.main, step)->click();
    EXPECT_EQ(t.messages.shown(),
              (std::vector<RecordingMessages::Shown>(4, {RecordingMessages::Kind::Error, no_project_message})));

    t.main->show();
    // Closing writes the settings file even though nothing was chosen: an empty project name and
    // the address 0.0.0.0.
    control<QPushButton>(*t.main, "Btn_Close")->click();
    EXPECT_FALSE(t.main->isVisible());
    EXPECT_EQ(read_file(t.dir / "Brevolt.xml"),
              "<Conf_Settings><lastproj><projectname></projectname></lastproj>"
              "<lastipadd><ipaddress>0.0.0.0</ipaddress></lastipadd></Conf_Settings>");
}

TEST(MainWindow, NewProjectBecomesCurrentAndIsRememberedAcrossRuns)
{
    ToolFixture t;
    // Return in the name field accepts the dialog; the script is registered first, and the click
    // on New project below then shows the dialog.
    ToolFixture::while_modal(t.new_project.get(), [&] {
        QTest::keyClicks(control<QLineEdit>(*t.new_project, "E_New_Proj"), "Line 4");
        QTest::keyClick(control<QLineEdit>(*t.new_project, "E_New_Proj"), Qt::Key_Return);
    });
    control<QPushButton>(*t.main, "Btn_New")->click();

    EXPECT_TRUE(t.messages.shown().empty());
    EXPECT_EQ(t.main->windowTitle(), banner + " : Line 4");
    EXPECT_TRUE(fs::is_directory(t.dir / "PROJECTS/Line 4/bin"));

    t.main->close();
    // start() builds the windows again over the same folder, so the project can only come back
    // through the saved settings file.
    t.start();
    EXPECT_EQ(t.ws.Proj_Dir, t.dir / "PROJECTS/Line 4");
    EXPECT_EQ(t.main->windowTitle(), banner + " : Line 4");
}

// The title bar cuts a long title where the window manager likes; the window names the project
// itself, cut at its end when it is long, with the whole name as its tool tip.
TEST(MainWindow, NamesTheCurrentProjectBesideTheSteps)
{
    ToolFixture t;
    // A name far too long for the label, with non-ASCII characters written as UTF-8 bytes; its
    // folder is made through utf8_path.
    const std::string name = "Linea 3 \xe2\x80\x93 D\xc3\xbcsseldorf, Halle 7, Pr\xc3\xbc"
                             "fstand f\xc3\xbcr Umrichter und CANopen-Knoten der zweiten Baureihe";
    fs::create_directories(utf8_path(t.dir / ("PROJECTS/" + name)));
    write_settings(t.dir / "Brevolt.xml", {name, "0.0.0.0"});
    t.start();
    t.main->show();
    const QLabel* project = control<QLabel>(*t.main, "L_Project");
    const QString whole = QString::fromStdString(name);
    EXPECT_TRUE(project->text().startsWith("Project: Linea 3 \u2013 D\u00fcsseldorf")) << project->text().toStdString();
    EXPECT_TRUE(project->text().endsWith(QChar(0x2026))); // cut at its end
    // The shortened text must fit the label's width, and the label must end inside the window, so
    // that neither the text nor the label is cut off.
    EXPECT_LE(project->fontMetrics().horizontalAdvance(project->text()), project->width());
    EXPECT_LE(project->geometry().right(), t.main->width());
    // Only the tool tip and the window title keep the whole name.
    EXPECT_EQ(project->toolTip(), whole);
    EXPECT_EQ(t.main->windowTitle(), banner + " : " + whole);
}

TEST(MainWindow, CancellingNewProjectDropsTheCurrentProjectButKeepsItsName)
{
    ToolFixture t;
    fs::create_directories(t.dir / "PROJECTS/Old");
    write_settings(t.dir / "Brevolt.xml", {"Old", "172.16.0.9"});
    t.start();
    ASSERT_TRUE(t.ws.has_project());

    // Cancel on New project leaves no project open in the window, so the next step is refused; yet
    // the settings written on close still hold the old name and address, and the next start opens
    // it again.
    ToolFixture::while_modal(t.new_project.get(), [&] { control<QPushButton>(*t.new_project, "Btn_Cancel")->click(); });
    control<QPushButton>(*t.main, "Btn_New")->click();
    EXPECT_EQ(t.main->windowTitle(), banner + " : no project open");
    control<QPushButton>(*t.main, "Btn_TPDO")->click();
    EXPECT_EQ(t.messages.texts(), std::vector<std::string>{no_project_message});

    t.main->close();
    const Settings saved = read_settings(t.dir / "Brevolt.xml");
    EXPECT_EQ(saved.Proj_Name, "Old");
    EXPECT_EQ(saved.Last_IP, "172.16.0.9");
    t.start();
    EXPECT_TRUE(t.ws.has_project()); // the next start reopens it
}

TEST(MainWindow, OpenProjectMakesTheChosenFolderCurrent)
{
    ToolFixture t;
    fs::create_directories(t.dir / "PROJECTS/Alpha");
    fs::create_directories(t.dir / "PROJECTS/beta");
    // Row 1 is "beta", since the list puts "Alpha" first.
    ToolFixture::while_modal(t.open_conf.get(), [&] {
        control<QListWidget>(*t.open_conf, "ListBox1")->setCurrentRow(1);
        control<QPushButton>(*t.open_conf, "Btn_OK")->click();
    });
    control<QPushButton>(*t.main, "Btn_Open")->click();
    EXPECT_EQ(t.ws.Proj_Dir, t.dir / "PROJECTS/beta");
    EXPECT_EQ(t.ws.ParGen_File, t.dir / "PROJECTS/beta/ParGen.xml");
    EXPECT_EQ(t.main->windowTitle(), banner + " : beta");

    // Cancel changes nothing.
    ToolFixture::while_modal(t.open_conf.get(), [&] {
        // The second showing selects another row but cancels, so the workspace stays on beta.
        control<QListWidget>(*t.open_conf, "ListBox1")->setCurrentRow(0);
        control<QPushButton>(*t.open_conf, "Btn_Cancel")->click();
    });
    control<QPushButton>(*t.main, "Btn_Open")->click();
    EXPECT_EQ(t.ws.Proj_Name, "beta");
}

TEST(MainWindow, UnwritableSettingsFileIsReportedAndTheWindowClosesAnyway)
{
    ToolFixture t;
    // With a folder where the settings file goes, the start reports that it cannot read it and the
    // close reports that it cannot write it, yet the window still closes.
    fs::create_directories(t.dir / "Brevolt.xml"); // a folder stands where the file goes
    t.main->show();
    t.main->close();
    EXPECT_FALSE(t.main->isVisible());
    const std::string file = t.dir / "Brevolt.xml";
    EXPECT_EQ(t.messages.texts(),
              (std::vector<std::string>{file + ": the file cannot be read: not a regular file but a folder",
                                        "Error! Cannot write file " + file
                                            + ": Is a directory. The tool closes without saving its settings: the "
                                              "next start may open a project of an earlier run."}));
}

TEST(MainWindow, LinksOpenTheMakersPage)
{
    ToolFixture t;
    std::vector<QString> opened;
    // This opener captures `opened` by reference and returns true, so the tool takes each page as
    // opened and shows no message.
    set_url_opener_for_tests([&](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    });

    QTest::mouseClick(control<QLabel>(*t.main, "L_Zantrel"), Qt::LeftButton);
    // In the About box the site label, then the image, then OK are clicked; together with the main
    // window's link that makes three openings of the same page.
    ToolFixture::while_modal(t.about.get(), [&] {
        QTest::mouseClick(control<QLabel>(*t.about, "Label4"), Qt::LeftButton);
        QTest::mouseClick(control<QLabel>(*t.about, "Image2"), Qt::LeftButton);
        control<QPushButton>(*t.about, "LbButton1")->click();
    });
    control<QPushButton>(*t.main, "Btn_Info")->click();
    // Set back before `opened` goes out of scope, since otherwise later tests would keep an opener
    // that refers to it.
    set_url_opener_for_tests([](const QUrl&) { return true; });

    const QString page = "http://www.brevolt.example/HOME/default.asp?frompg=UP73914";
    EXPECT_EQ(opened, (std::vector<QString>{page, page, page}));
    EXPECT_TRUE(t.messages.shown().empty());
}

TEST(MainWindow, WithoutAWebBrowserTheLinksShowTheAddress)
{
    ToolFixture t;
    set_url_opener_for_tests([](const QUrl&) { return false; }); // no browser set up
    QTest::mouseClick(control<QLabel>(*t.main, "L_Zantrel"), Qt::LeftButton);
    ToolFixture::while_modal(t.about.get(), [&] {
        QTest::mouseClick(control<QLabel>(*t.about, "Label4"), Qt::LeftButton);
        control<QPushButton>(*t.about, "LbButton1")->click();
    });
    control<QPushButton>(*t.main, "Btn_Info")->click();
    set_url_opener_for_tests([](const QUrl&) { return true; });

    // One plain message for each link clicked, the main window's and the About box's, each with
    // the address on a line of its own.
    const RecordingMessages::Shown address{RecordingMessages::Kind::Plain,
                                           "No web browser could be opened. The maker's page is at:\n"
                                           "http://www.brevolt.example/HOME/default.asp?frompg=UP73914"};
    EXPECT_EQ(t.messages.shown(), (std::vector<RecordingMessages::Shown>{address, address}));
}

// The lines a label of this width wraps the text into. Counted, not worked out from heights:
// fonts whose line spacing holds a leading (as on Windows) make one line lower than a spacing.
int wrapped_lines(const QString& text, const QFont& font, int width)
{
    QTextLayout layout(text, font);
    QTextOption wrapping;
    wrapping.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(wrapping);
    layout.beginLayout();
    // Each line is given the label's width and takes as many words as fit; createLine() returns an
    // invalid line once all the text is placed, which ends the loop, and lineCount() is then the
    // number of wrapped lines.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width);
    layout.endLayout();
    return layout.lineCount();
}

// The box the user gets keeps the address whole on one line, to be read or copied as it is.
TEST(MainWindow, WithoutAWebBrowserTheBoxKeepsTheAddressOnOneLine)
{
    const QString page = "http://www.brevolt.example/HOME/default.asp?frompg=UP73914";
    set_url_opener_for_tests([](const QUrl&) { return false; });
    // A real QtMessages over a shown parent, so the box is an actual QMessageBox run modally.
    QWidget parent;
    parent.show();
    QtMessages boxes(&parent);
    int lines = 0;
    QString shown;
    // The zero timer fires inside the event loop that the modal box runs, where the box is the
    // active modal widget; the lambda reads the box's text, then accepts the box so that
    // open_maker_page can return.
    QTimer::singleShot(0, &parent, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // Without a box, `lines` stays 0 and the check below fails.
        if (!box)
            return;
        // qt_msgbox_label is the object name Qt gives the text label inside a QMessageBox.
        const QLabel* label = box->findChild<QLabel*>("qt_msgbox_label");
        if (label) {
            shown = label->text();
            for (const QString& paragraph : shown.split('\n'))
                if (paragraph.contains("http://"))
                    lines = wrapped_lines(paragraph, label->font(), label->contentsRect().width());
        }
        box->accept();
    });
    open_maker_page(boxes);
    set_url_opener_for_tests([](const QUrl&) { return true; });
    EXPECT_TRUE(shown.contains(page)) << shown.toStdString();
    EXPECT_EQ(lines, 1) << shown.toStdString();
}

// The main window as the keyboard sees it: Tab goes through the steps in order, then the
// link, About and X; Enter presses what has the focus.
class MainWindowKeyboard : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Key events reach the focus widget only once the window is active, so SetUp waits for
        // that before putting the focus on New project.
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        control<QPushButton>(w, "Btn_New")->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), control<QPushButton>(w, "Btn_New"));
    }
    void TearDown() override
    {
        // Tests here install openers that capture locals; setting back a plain one keeps those
        // openers from outliving the test.
        set_url_opener_for_tests([](const QUrl&) { return true; });
    }

    void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
    // Moves the focus on with Tab until `target` has it; false when it never comes.
    bool tab_to(QWidget* target)
    {
        // Twelve presses go past the nine stops of the whole chain, so a widget left out of the
        // chain ends in false.
        for (int i = 0; i < 12 && QApplication::focusWidget() != target; ++i)
            press(Qt::Key_Tab);
        return QApplication::focusWidget() == target;
    }

    ToolFixture t;
    TFVozareraFirmWare& w = *t.main;
};

TEST_F(MainWindowKeyboard, TabFollowsTheStepsThenTheLinkAboutAndClose)
{
    std::vector<QWidget*> reached{QApplication::focusWidget()};
    // Nine presses from New project visit the other eight stops and come back to New project;
    // since `reached` must equal `expected` exactly, the chain holds no other stop.
    for (int i = 0; i < 9; ++i) {
        press(Qt::Key_Tab);
        reached.push_back(QApplication::focusWidget());
    }
    std::vector<QWidget*> expected;
    for (const char* name : {"Btn_New", "Btn_Open", "Btn_Prm_Gen", "Btn_RPDO", "Btn_TPDO", "Btn_CreateBin", "L_Zantrel",
                             "Btn_Info", "Btn_Close", "Btn_New"})
        expected.push_back(control<QWidget>(w, name));
    EXPECT_EQ(reached, expected);
}

TEST_F(MainWindowKeyboard, EnterPressesTheFocusedButtonAndOpensTheFocusedLink)
{
    ASSERT_TRUE(tab_to(control<QPushButton>(w, "Btn_Prm_Gen")));
    // Return and the keypad's Enter both press the focused step; with no project, each press shows
    // the no-project error.
    press(Qt::Key_Return);
    ASSERT_TRUE(tab_to(control<QPushButton>(w, "Btn_TPDO")));
    press(Qt::Key_Enter); // the keypad's Enter
    EXPECT_EQ(t.messages.texts(), (std::vector<std::string>(2, no_project_message)));

    std::vector<QString> opened;
    set_url_opener_for_tests([&](const QUrl& url) {
        opened.push_back(url.toString());
        return true;
    });
    ASSERT_TRUE(tab_to(control<QLabel>(w, "L_Zantrel")));
    save_screenshot(&w, "main-window-link-focused");
    // Return on the focused link label opens the page, as a click does.
    press(Qt::Key_Return);
    EXPECT_EQ(opened, std::vector<QString>{"http://www.brevolt.example/HOME/default.asp?frompg=UP73914"});

    ASSERT_TRUE(tab_to(control<QPushButton>(w, "Btn_Close")));
    press(Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MainWindowKeyboard, EnterOnAboutShowsTheAboutBox)
{
    bool about_shown = false;
    ASSERT_TRUE(tab_to(control<QPushButton>(w, "Btn_Info")));
    // The script is registered before Return presses About, so it runs while the box is modal.
    ToolFixture::while_modal(t.about.get(), [&] { about_shown = t.about->isVisible(); });
    press(Qt::Key_Return);
    EXPECT_TRUE(about_shown);
}

TEST(AboutBox, ShowsTheProductTexts)
{
    ToolFixture t;
    t.about->show();
    save_screenshot(t.about.get(), "about");
    EXPECT_EQ(t.about->windowTitle(), "About...");
    EXPECT_EQ(t.about->size(), QSize(406, 148));
    // Label texts are compared exactly, trailing blanks included.
    EXPECT_EQ(control<QLabel>(*t.about, "Label1")->text(), "Software Brevolt ");
    EXPECT_EQ(control<QLabel>(*t.about, "Label2")->text(), "CANopen / RS232 / RS485 - Coverter");
    EXPECT_EQ(control<QLabel>(*t.about, "Label6")->text(), "Software Code : ");
    EXPECT_EQ(control<QLabel>(*t.about, "Label9")->text(), "UP73914");
    EXPECT_EQ(control<QLabel>(*t.about, "Label3")->text(), "Version :");
    EXPECT_EQ(control<QLabel>(*t.about, "Label10")->text(), "1.001");
    EXPECT_EQ(control<QLabel>(*t.about, "Label8")->text(), "Document Code :");
    EXPECT_EQ(control<QLabel>(*t.about, "Label12")->text(), "DC73914");
    EXPECT_EQ(control<QLabel>(*t.about, "Label4")->text(), "www.brevolt.example");
    EXPECT_EQ(control<QPushButton>(*t.about, "LbButton1")->text(), "OK");
}

} // namespace

namespace {

TEST(MainWindowSteps, EachStepShowsItsEditorForTheCurrentProject)
{
    ToolFixture t;
    t.ws.Projects_Dir = t.dir / "PROJECTS";
    // create_project returns an empty text when it succeeds, and the test stops otherwise.
    ASSERT_EQ(create_project(t.ws, "P"), "");

    std::vector<std::string> shown;
    // Each editor records its window title when it finishes, so `shown` lists the dialog each step
    // opened, in click order.
    for (QDialog* d : std::initializer_list<QDialog*>{t.par_gen.get(), t.rpdo.get(), t.tpdo.get()})
        QObject::connect(d, &QDialog::finished, d,
                         [&shown, d](int) { shown.push_back(d->windowTitle().toStdString()); });
    ToolFixture::while_modal(t.par_gen.get(), [] {});
    control<QPushButton>(*t.main, "Btn_Prm_Gen")->click();
    ToolFixture::while_modal(t.rpdo.get(), [] {});
    control<QPushButton>(*t.main, "Btn_RPDO")->click();
    ToolFixture::while_modal(t.tpdo.get(), [] {});
    control<QPushButton>(*t.main, "Btn_TPDO")->click();
    EXPECT_EQ(shown, (std::vector<std::string>{"Set Communication", "Receive PDOs", "Transmit PDOs"}));
    EXPECT_TRUE(t.messages.shown().empty());
}

TEST(MainWindowSteps, UpdateDeviceWritesTheImageOfTheProject)
{
    ToolFixture t;
    ASSERT_EQ(create_project(t.ws, "P"), "");
    control<QPushButton>(*t.main, "Btn_CreateBin")->click();
    EXPECT_TRUE(t.messages.shown().empty());
    // The image of a freshly created project, compared byte for byte, with its length given
    // because it holds zero bytes.
    EXPECT_EQ(read_file(t.dir / "PROJECTS/P/bin/bank.bin"), std::string("\x0c\0\0\0\x0c\0\0\0\x0c\0\0\0", 12));
}

TEST(MainWindowSteps, UpdateDeviceStopsAtAnUnreadableFileOrAnUnwritableImage)
{
    ToolFixture t;
    ASSERT_EQ(create_project(t.ws, "P"), "");
    write_file(t.dir / "PROJECTS/P/bin/bank.bin", "previous");
    // An RPDOs.xml that the update cannot read stops it with one error naming that file, and the
    // earlier bank.bin is left as it was.
    write_file(t.dir / "PROJECTS/P/RPDOs.xml", "<RPDO><row COB-ID=\"0x181\"/></RPDO>");
    control<QPushButton>(*t.main, "Btn_CreateBin")->click();
    ASSERT_EQ(t.messages.shown().size(), 1u);
    EXPECT_EQ(t.messages.shown()[0].kind, RecordingMessages::Kind::Error);
    EXPECT_NE(t.messages.shown()[0].text.find("RPDOs.xml"), std::string::npos) << t.messages.shown()[0].text;
    EXPECT_EQ(read_file(t.dir / "PROJECTS/P/bin/bank.bin"), "previous");

    t.messages.clear();
    fs::remove(t.dir / "PROJECTS/P/RPDOs.xml");
    // With the bin folder removed, writing the image fails on its own; the message adds what to do
    // about the missing folder.
    fs::remove_all(t.dir / "PROJECTS/P/bin");
    control<QPushButton>(*t.main, "Btn_CreateBin")->click();
    // The system's words for the missing folder: Linux's "No such file or directory", Windows's own.
    EXPECT_EQ(t.messages.texts(),
              std::vector<std::string>{"Error! Cannot write file " + (t.dir / "PROJECTS/P/bin/bank.bin") + ": "
                                       + error_text(ENOENT) + ". The folder " + (t.dir / "PROJECTS/P/bin")
                                       + " is missing: make it again, then try once more."});
}

} // namespace
