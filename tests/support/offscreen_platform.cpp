#include "tests/support/offscreen_platform.h"

#include <QByteArray>
#include <QtGlobal>

void use_offscreen_platform(const char* platform, bool keep_callers)
{
    if (!keep_callers || !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArray(platform));
#ifdef BREVOLT_TEST_FONT_DIR
    // Qt's offscreen platform on Windows draws with the fonts of one folder.
    if (!qEnvironmentVariableIsSet("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", QByteArray(BREVOLT_TEST_FONT_DIR));
#endif
}
