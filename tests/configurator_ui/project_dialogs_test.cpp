/*
 * Tests the New Project and Open Project dialogs, both on their own and through the main window's
 * buttons, over the folders a ToolFixture sets up under `dir`. New Project refuses each bad name
 * with one message, keeps the dialog open with the typed text and creates nothing; a good name is
 * accepted and becomes the workspace's Proj_Name. Open Project lists only the visible folders of
 * PROJECTS and preselects the stored project, or else the first. It hands the pick over in
 * Name_Conf, shows a hint when the list is empty, and keeps its list and buttons at fixed
 * distances from the window's edges when maximised. Both dialogs keep the user's input through a
 * minimise and restore.
 */
#include "tests/configurator_ui/tool_fixture.h"
#include "tests/support/find_control.h"
#include "tests/support/screenshots.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

TEST(NewProjectDialog, RefusedNamesKeepTheDialogOpenWithTheTypedText)
{
    ToolFixture t;
    fs::create_directories(t.dir / "PROJECTS/Taken");
    TFNew_Project& d = *t.new_project;
    d.show();
    save_screenshot(&d, "new-project");
    EXPECT_EQ(d.windowTitle(), "Create New Project");
    // Size and positions in pixels for the default style; OK and Cancel share one row, 98 pixels
    // apart.
    EXPECT_EQ(d.size(), QSize(331, 136));
    EXPECT_EQ(control<QLineEdit>(d, "E_New_Proj")->geometry().topLeft(), QPoint(24, 48));
    EXPECT_EQ(control<QPushButton>(d, "Btn_OK")->geometry(), QRect(117, 91, 90, 23));
    EXPECT_EQ(control<QPushButton>(d, "Btn_Cancel")->geometry(), QRect(215, 91, 90, 23));

    // Return on the empty field and OK with the name of an existing folder each give one error,
    // and both leave the dialog up with the text as typed.
    QTest::keyClick(control<QLineEdit>(d, "E_New_Proj"), Qt::Key_Return); // Enter on an empty field
    QTest::keyClicks(control<QLineEdit>(d, "E_New_Proj"), "Taken");
    control<QPushButton>(d, "Btn_OK")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(control<QLineEdit>(d, "E_New_Proj")->text(), "Taken");
    EXPECT_EQ(t.messages.texts(),
              (std::vector<std::string>{"Error! Name Project is not valid: a project needs a name",
                                        "Error! Name project is not valid because directory already exists"}));
    EXPECT_FALSE(t.ws.has_project());

    // Corrected, it goes through.
    control<QLineEdit>(d, "E_New_Proj")->setText("Fresh");
    // Once the name is accepted, the dialog closes as Accepted and the workspace's project is the
    // new one.
    control<QPushButton>(d, "Btn_OK")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(t.ws.Proj_Name, "Fresh");
}

// Minimises and restores a window as a window manager does: the window receives the state
// changes, and the restore shows it again spontaneously.
void minimise_and_restore(QWidget& window)
{
    window.showMinimized();
    // processEvents after each call delivers the state change before the next call, so the restore
    // starts from a real minimised state.
    QCoreApplication::processEvents();
    window.showNormal();
    QCoreApplication::processEvents();
}

// One refused name and the exact message it must give.
struct TypedName {
    const char* typed;
    const char* message;
    friend void PrintTo(const TypedName& c, std::ostream* os) { *os << '"' << c.typed << '"'; }
};

class NewProjectNames : public ::testing::TestWithParam<TypedName> {};

TEST_P(NewProjectNames, AreRefusedWhenTypedAndEnteredAndNothingIsCreated)
{
    ToolFixture t;
    // The folder "ab" and the file "file" give the two refusals that depend on what is already
    // there; "AB" is refused because of "ab", so that check ignores case. Any new entry would push
    // the count below past 2.
    fs::create_directories(t.dir / "PROJECTS/ab");
    write_file(t.dir / "PROJECTS/file", "");
    TFNew_Project& d = *t.new_project;
    d.show();
    QTest::keyClicks(control<QLineEdit>(d, "E_New_Proj"), GetParam().typed);
    // Each name goes in by keystrokes and Return, as the user would type it, not by setText.
    QTest::keyClick(control<QLineEdit>(d, "E_New_Proj"), Qt::Key_Return);
    EXPECT_EQ(t.messages.texts(), std::vector<std::string>{GetParam().message});
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(t.ws.has_project());
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(t.dir / "PROJECTS"))
        ++entries;
    EXPECT_EQ(entries, 2); // only "ab" and "file"
}

// Each refusal says which rule the name breaks.
INSTANTIATE_TEST_SUITE_P(
    Names, NewProjectNames,
    ::testing::Values(TypedName{"a\"b",
                                "Error! Name project is not valid: a project name holds no '\"', which would end the "
                                "quoted path on the updater's command line"},
                      TypedName{"a/b",
                                "Error! Name project is not valid: a project name holds no '/', which would name a "
                                "folder inside another"},
                      TypedName{".hidden",
                                "Error! Name project is not valid: a project name starting with a dot names a hidden "
                                "folder, which the tool never lists"},
                      TypedName{"   ",
                                "Error! Name Project is not valid: a project name of blanks only looks like no project "
                                "at all"},
                      TypedName{"AB", "Error! Name project is not valid because directory already exists"},
                      TypedName{"file",
                                "Error! Name project is not valid: a file of that name lies in the projects "
                                "folder"}));

TEST(NewProjectDialog, MinimisingAndRestoringKeepsTheTypedName)
{
    ToolFixture t;
    ToolFixture::while_modal(t.new_project.get(), [&] {
        TFNew_Project& d = *t.new_project;
        QTest::keyClicks(control<QLineEdit>(d, "E_New_Proj"), "Line 5");
        minimise_and_restore(d);
        EXPECT_EQ(control<QLineEdit>(d, "E_New_Proj")->text(), "Line 5");
        QTest::keyClick(control<QLineEdit>(d, "E_New_Proj"), Qt::Key_Return);
    });
    control<QPushButton>(*t.main, "Btn_New")->click();
    // The name typed before minimising is what the workspace gets after Return.
    EXPECT_EQ(t.ws.Proj_Name, "Line 5");
    EXPECT_TRUE(t.messages.shown().empty());
}

TEST(NewProjectDialog, StartsEmptyOnEveryShowing)
{
    ToolFixture t;
    TFNew_Project& d = *t.new_project;
    d.show();
    control<QLineEdit>(d, "E_New_Proj")->setText("left over");
    // Rejected with text still in the field, then shown again, the dialog must show an empty
    // field.
    d.reject();
    d.show();
    EXPECT_EQ(control<QLineEdit>(d, "E_New_Proj")->text(), "");
}

// Folders are made under PROJECTS and current is opened first when it is not empty; listed and
// selected are what the dialog must offer and choose.
struct Preselection {
    const char* name;
    std::vector<std::string> folders;
    std::string current; // stored project name, "" for none
    std::vector<std::string> listed;
    std::string selected;
    friend void PrintTo(const Preselection& c, std::ostream* os) { *os << c.name; }
};

class OpenDialogPreselection : public ::testing::TestWithParam<Preselection> {};

TEST_P(OpenDialogPreselection, ListsProjectFoldersAndPreselects)
{
    const Preselection& c = GetParam();
    ToolFixture t;
    for (const auto& f : c.folders)
        fs::create_directories(t.dir / ("PROJECTS/" + f));
    // A plain file in PROJECTS, which must never be listed.
    write_file(t.dir / "PROJECTS/readme.txt", "not a project");
    if (!c.current.empty())
        t.ws.open_project(c.current);

    TFOpenConf& d = *t.open_conf;
    d.show();
    // SL is the list of names the dialog offers, compared in order with `listed`.
    EXPECT_EQ(d.SL, c.listed);
    ASSERT_EQ(control<QListWidget>(d, "ListBox1")->count(), static_cast<int>(c.listed.size()));
    // Name_Conf is the name handed over; it is empty when nothing is listed.
    EXPECT_EQ(d.Name_Conf, c.selected);
    if (!c.selected.empty()) {
        EXPECT_EQ(control<QListWidget>(d, "ListBox1")->currentItem()->text().toStdString(), c.selected);
    }
    // OK is enabled only when there is something to open.
    EXPECT_EQ(control<QPushButton>(d, "Btn_OK")->isEnabled(), !c.listed.empty());
    // An empty list says why, and what to do.
    const QLabel* hint = control<QLabel>(d, "empty_hint");
    EXPECT_EQ(hint->isVisible(), c.listed.empty());
    if (c.listed.empty()) {
        save_screenshot(&d, "open-project-empty");
        EXPECT_EQ(hint->text().toStdString(),
                  "There is no project in " + t.ws.Projects_Dir
                      + " yet. Cancel, then create one with \"New project\".");
        // The hint lies wholly inside the list's visible area.
        EXPECT_TRUE(control<QListWidget>(d, "ListBox1")->viewport()->rect().contains(hint->geometry()));
    }
}

// "BETA" finds "beta", so the stored name is matched without regard to case; a stored name whose
// folder is gone and no stored name both fall back to the first listed; ".git" is left out as
// hidden.
INSTANTIATE_TEST_SUITE_P(
    Cases, OpenDialogPreselection,
    ::testing::Values(Preselection{"current_found_without_case", {"Alpha", "beta"}, "BETA", {"Alpha", "beta"}, "beta"},
                      Preselection{"no_current_takes_first", {"beta", "Alpha"}, "", {"Alpha", "beta"}, "Alpha"},
                      Preselection{"current_gone_takes_first", {"Alpha", "beta"}, "Gamma", {"Alpha", "beta"}, "Alpha"},
                      Preselection{"hidden_left_out", {".git", "Line 4"}, "", {"Line 4"}, "Line 4"},
                      Preselection{"nothing_to_open", {}, "", {}, ""}),
    [](const ::testing::TestParamInfo<Preselection>& info) { return std::string(info.param.name); });

TEST(OpenDialog, MinimisingAndRestoringKeepsTheUsersPick)
{
    ToolFixture t;
    for (const char* f : {"Alpha", "beta", "gamma"})
        fs::create_directories(t.dir / (std::string("PROJECTS/") + f));
    t.ws.open_project("Alpha");
    ToolFixture::while_modal(t.open_conf.get(), [&] {
        TFOpenConf& d = *t.open_conf;
        // Down moves from the preselected Alpha to beta, and that pick must survive the minimise
        // and restore.
        QTest::keyClick(control<QListWidget>(d, "ListBox1"), Qt::Key_Down);
        minimise_and_restore(d);
        EXPECT_EQ(control<QListWidget>(d, "ListBox1")->currentItem()->text(), "beta");
        QTest::mouseClick(control<QPushButton>(d, "Btn_OK"), Qt::LeftButton);
    });
    control<QPushButton>(*t.main, "Btn_Open")->click();
    EXPECT_EQ(t.ws.Proj_Name, "beta");
}

TEST(OpenDialog, SelectionChangesTheNameHandedOverAndTheLayoutFollowsTheWindow)
{
    ToolFixture t;
    for (const char* f : {"Alpha", "beta", "gamma"})
        fs::create_directories(t.dir / (std::string("PROJECTS/") + f));
    TFOpenConf& d = *t.open_conf;
    d.show();
    save_screenshot(&d, "open-project");
    EXPECT_EQ(d.windowTitle(), "Open Project");
    EXPECT_EQ(d.size(), QSize(377, 351));
    EXPECT_EQ(control<QListWidget>(d, "ListBox1")->geometry(), QRect(24, 43, 329, 249));
    EXPECT_EQ(control<QPushButton>(d, "Btn_OK")->geometry(), QRect(165, 307, 90, 23));
    EXPECT_EQ(control<QPushButton>(d, "Btn_Cancel")->geometry(), QRect(263, 307, 90, 23));

    QTest::keyClick(control<QListWidget>(d, "ListBox1"), Qt::Key_Down);
    // Down from the first entry, Alpha, hands over beta.
    EXPECT_EQ(d.Name_Conf, "beta");

    // Its own size is the least it takes; the maximise box works, so nothing bounds it above.
    EXPECT_EQ(d.minimumSize(), QSize(377, 351));
    EXPECT_EQ(d.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    d.showMaximized(); // as the maximise box asks
    // Maximising completes through the window system, so the test waits for the new width.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.size().width() > 377; }));
    const QSize full = d.size();
    ASSERT_GT(full.width(), 377);
    ASSERT_GT(full.height(), 351);
    // The list grows with the window; the buttons keep their distance to the lower right corner.
    EXPECT_EQ(control<QListWidget>(d, "ListBox1")->geometry(),
              QRect(24, 43, full.width() - 48, full.height() - 43 - 59));
    EXPECT_EQ(control<QPushButton>(d, "Btn_OK")->geometry(), QRect(full.width() - 212, full.height() - 44, 90, 23));
    EXPECT_EQ(control<QPushButton>(d, "Btn_Cancel")->geometry(), QRect(full.width() - 114, full.height() - 44, 90, 23));

    // Restored, it has its own size again, as the next showing has.
    d.showNormal();
    // Restoring also goes through the window system, so the test waits for the dialog's own size
    // before hiding it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return d.size() == QSize(377, 351); }));
    d.hide();
    d.show();
    // Shown again, the dialog and its list are back at their own size.
    EXPECT_EQ(d.size(), QSize(377, 351));
    EXPECT_EQ(control<QListWidget>(d, "ListBox1")->geometry(), QRect(24, 43, 329, 249));
}

} // namespace
