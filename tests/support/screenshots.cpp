/*
 * Saves window pictures only when the screenshot folder variable is set and not empty, and makes
 * that folder when it is missing.
 */
#include "tests/support/screenshots.h"

#include <QDir>
#include <QPainter>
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

void save_screenshot_with_popup(QWidget* window, QWidget* popup, const char* name)
{
    const char* dir = std::getenv("BREVOLT_SCREENSHOT_DIR");
    if (!dir || !*dir)
        return;
    QDir().mkpath(dir);
    QPixmap picture = window->grab();
    QPainter painter(&picture);
    // The pop-up is drawn at its offset from the window: a window at (100, 100) with a pop-up at
    // (150, 180) puts it at (50, 80).
    painter.drawPixmap(popup->mapToGlobal(QPoint(0, 0)) - window->mapToGlobal(QPoint(0, 0)), popup->grab());
    painter.end();
    picture.save(QString("%1/%2.png").arg(dir, name));
}
