#include "screenshots.h"

#include <QDir>
#include <QPixmap>
#include <QWidget>

#include <cstdlib>

void save_screenshot(QWidget* window, const char* name)
{
    const char* dir = std::getenv("BREVOLT_SCREENSHOT_DIR");
    if (!dir || !*dir)
        return;
    QDir().mkpath(dir);
    window->grab().save(QString("%1/%2.png").arg(dir, name));
}
