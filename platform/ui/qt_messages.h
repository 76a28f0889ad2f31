#pragma once

#include "platform/messages.h"

class QWidget;

// Messages shown as QMessageBox dialogs, modal over the given parent window.
class QtMessages : public Messages {
public:
    explicit QtMessages(QWidget* parent = nullptr) : parent_(parent) {}
    void set_parent(QWidget* parent) { parent_ = parent; }
    // From now on nobody is there to answer (the program ends at a stop signal): errors and
    // messages go to standard error, prefixed with the application's name, and a confirmation
    // is answered No.
    void set_unattended() { unattended_ = true; }

    void error(const std::string& text) override;
    bool confirm(const std::string& text) override;
    void plain(const std::string& text) override;

private:
    QWidget* parent_;
    bool unattended_ = false;
};
