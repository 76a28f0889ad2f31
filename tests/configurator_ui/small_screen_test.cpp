/*
 * Checks that each window of the tool fits a 512 x 300 logical screen and that its named buttons
 * can be brought into view, taking a screenshot of each. The SmallScreen fixture reads the primary
 * screen's available area in SetUp, and expect_fits shows one window, compares its frame with that
 * area, scrolls each named button into view through the window's "screen_fit" scroll area when it
 * has one, then hides the window again. main() selects the offscreen platform and scale factor
 * before the QApplication exists.
 */
#include "configurator/ui/TFBootSer.h"
#include "tests/configurator_ui/tool_fixture.h"
#include "tests/support/find_control.h"
#include "tests/support/offscreen_platform.h"
#include "tests/support/screenshots.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// On the screen main() sets: 512 x 300 of room, as a netbook at 200 % has.
class SmallScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        ASSERT_NE(screen, nullptr);
        area = screen->availableGeometry();
        // An ASSERT in SetUp stops the test before its body, so it fails instead of passing on a
        // screen large enough for everything to fit anyway.
        ASSERT_LE(area.height(), 300) << "the test needs the screen of small_screen.json";
    }

    // The window lies on the screen, and each of the buttons named can be scrolled into view.
    void expect_fits(QWidget* window, std::initializer_list<const char*> buttons, const char* picture)
    {
        window->show();
        // Lets the platform place and size the shown window, so its frame geometry and the
        // screenshot reflect the real layout.
        QCoreApplication::processEvents();
        save_screenshot(window, picture);
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << window->objectName().toStdString() << " " << window->frameGeometry().x() << ","
            << window->frameGeometry().y() << " " << window->frameGeometry().width() << "x"
            << window->frameGeometry().height();
        auto* scroll = window->findChild<QScrollArea*>("screen_fit", Qt::FindDirectChildrenOnly);
        for (const char* name : buttons) {
            QPushButton* button = control<QPushButton>(*window, name);
            // Windows without the scroll area are not scrolled: their buttons must already lie
            // inside the window.
            if (scroll)
                scroll->ensureWidgetVisible(button);
            // Taken after any scrolling, so the rectangle is where the button now sits in window
            // coordinates.
            const QRect in_window(button->mapTo(window, QPoint(0, 0)), button->size());
            EXPECT_TRUE(window->rect().contains(in_window)) << window->objectName().toStdString() << " " << name;
        }
        window->hide();
    }

    QRect area;
};

TEST_F(SmallScreen, EveryWindowOfTheToolFitsAndEveryButtonCanBeReached)
{
    ToolFixture t;
    t.ws.open_project("Line 3");
    expect_fits(t.main.get(), {"Btn_New", "Btn_Close", "Btn_CreateBin"}, "small-main-window");
    expect_fits(t.par_gen.get(), {"Btn_OK", "Btn_Cancel"}, "small-pargen");
    expect_fits(t.rpdo.get(), {"bitbtn1", "bitbtn2"}, "small-rpdo");
    expect_fits(t.tpdo.get(), {"bitbtn1", "LbButton1"}, "small-tpdo");
    expect_fits(t.open_conf.get(), {"Btn_OK", "Btn_Cancel"}, "small-open-project");
    expect_fits(t.new_project.get(), {"Btn_OK", "Btn_Cancel"}, "small-new-project");
    TFBootSer wizard(t.ws, t.messages, t.main.get());
    expect_fits(&wizard, {"LbButton1", "LbButton2", "LbButton3"}, "small-wizard");
}

} // namespace

int main(int argc, char** argv)
{
    // The offscreen screen of small_screen.json, 1024 x 600 pixels with window frames, at the
    // scale factor 2.
    use_offscreen_platform("offscreen:configfile=" SMALL_SCREEN_CONFIG, false);
    // Set before the QApplication is constructed, since Qt reads the scale factor when the
    // application starts.
    qputenv("QT_SCALE_FACTOR", QByteArray("2"));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
