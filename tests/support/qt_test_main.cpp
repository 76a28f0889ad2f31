// gtest main for tests that need a QApplication; windows are drawn offscreen.
#include "tests/support/offscreen_platform.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    use_offscreen_platform();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
