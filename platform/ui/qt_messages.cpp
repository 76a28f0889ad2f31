#include "platform/ui/qt_messages.h"

#include "platform/message_text.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>

#include <algorithm>

#include <iostream>

namespace {

QString title() { return QApplication::applicationName(); }

// A box that is wider than Qt makes it when one word of its text (a web address on a line of its
// own) is longer than Qt's width for the text: Qt would cut the word after a slash, and the user
// could neither read nor copy it whole. As wide as the screen allows, no wider.
class WholeWordBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event); // Qt fixes the box's size here
        auto* label = findChild<QLabel*>("qt_msgbox_label");
        const QScreen* shown_on = screen();
        if (!label || !shown_on)
            return;
        layout()->activate(); // the label at the width Qt chose
        static const QRegularExpression blanks("\\s+");
        int widest = 0;
        for (const QString& word : label->text().split(blanks, Qt::SkipEmptyParts))
            widest = std::max(widest, label->fontMetrics().horizontalAdvance(word) + 1);
        const int room = shown_on->availableGeometry().width() - frameGeometry().width() + width();
        const int wanted = std::min(width() + widest - label->contentsRect().width(), room);
        if (wanted <= width())
            return;
        const int height_needed = layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(wanted) : height();
        setFixedSize(wanted, std::max(height(), height_needed));
    }
};

// One line a message, whatever a path in it holds.
void tell_standard_error(const std::string& text)
{
    std::cerr << title().toStdString() << ": " << printable_text(text) << std::endl;
}

} // namespace

void QtMessages::error(const std::string& text)
{
    if (unattended_)
        return tell_standard_error(text);
    WholeWordBox box(QMessageBox::Critical, "Error", QString::fromStdString(text), QMessageBox::Ok, parent_);
    box.exec();
}

bool QtMessages::confirm(const std::string& text)
{
    if (unattended_)
        return false;
    WholeWordBox box(QMessageBox::Question, "Confirm", QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                     parent_);
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void QtMessages::plain(const std::string& text)
{
    if (unattended_)
        return tell_standard_error(text);
    WholeWordBox box(QMessageBox::NoIcon, title(), QString::fromStdString(text), QMessageBox::Ok, parent_);
    box.exec();
}
