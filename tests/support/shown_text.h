#pragma once

#include <QString>

// A caption as the window shows it: without the '&' that marks its Alt letter ("&&" shows one
// '&'), so that tests compare the letters the user reads.
inline QString shown_text(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}
