#pragma once

#include "platform/messages.h"

class QWidget;

// Messages shown as QMessageBox dialogs, modal over the given parent window.
class QtMessages : public Messages {
public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void set_parent(QWidget* parent) { parent_ = parent; }

    void error(const std::string& text) override;
    bool confirm(const std::string& text) override;
    void plain(const std::string& text) override;

private:
    QWidget* parent_;
};
