#include "platform/ui/qt_messages.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

namespace {

QString title() { return QApplication::applicationName(); }

// Qt keeps a box narrow by breaking a long word (a path, a web address) after its slashes, so a
// path or an address would reach the user in pieces. The box is made wide enough for its longest
// word, as far as the screen allows, so that each stays whole to be read or copied.
int exec_with_words_whole(QMessageBox& box)
{
    if (auto* label = box.findChild<QLabel*>("qt_msgbox_label")) {
        static const QRegularExpression blanks("\\s+");
        int widest = 0;
        for (const QString& word : label->text().split(blanks, Qt::SkipEmptyParts))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(word));
        const QScreen* screen = box.screen();
        const int room = screen ? screen->availableGeometry().width() * 3 / 4 : widest;
        label->setMinimumWidth(std::min(widest, room));
    }
    return box.exec();
}

} // namespace

void QtMessages::error(const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, "Error", QString::fromStdString(text), QMessageBox::Ok, parent_);
    exec_with_words_whole(box);
}

bool QtMessages::confirm(const std::string& text)
{
    QMessageBox box(QMessageBox::Question, "Confirm", QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                    parent_);
    box.setDefaultButton(QMessageBox::No);
    return exec_with_words_whole(box) == QMessageBox::Yes;
}

void QtMessages::plain(const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, title(), QString::fromStdString(text), QMessageBox::Ok, parent_);
    exec_with_words_whole(box);
}
