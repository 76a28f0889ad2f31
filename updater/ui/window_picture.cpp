#include "updater/ui/window_picture.h"

#include "updater/ui/TFUpdate.h"

#include <QPixmap>

void save_picture_when_finished(TFUpdate& window, const std::string& path, std::ostream& errors)
{
    QObject::connect(&window, &TFUpdate::finished, &window, [&window, path, &errors] {
        // The format is fixed, so the name needs no particular ending.
        if (!window.grab().save(QString::fromStdString(path), "PNG"))
            errors << "Ser_73914_Update: cannot save the picture of the window to " << path << std::endl;
    });
}
