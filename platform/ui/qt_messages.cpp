#include "platform/ui/qt_messages.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QString title() { return QApplication::applicationName(); }

} // namespace

void QtMessages::error(const std::string& text)
{
    QMessageBox::critical(parent_, "Error", QString::fromStdString(text), QMessageBox::Ok);
}

bool QtMessages::confirm(const std::string& text)
{
    return QMessageBox::question(parent_, "Confirm", QString::fromStdString(text), QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No)
        == QMessageBox::Yes;
}

void QtMessages::plain(const std::string& text)
{
    QMessageBox box(QMessageBox::NoIcon, title(), QString::fromStdString(text), QMessageBox::Ok, parent_);
    box.exec();
}
