#pragma once

#include <QDialog>

class Messages;
class QLabel;
class QLineEdit;
class QPushButton;
struct Workspace;

// "Create New Project": asks for a name, creates the project folder and makes it current.
class TFNew_Project : public QDialog {
    Q_OBJECT
public:
    TFNew_Project(Workspace& ws, Messages& messages, QWidget* parent = nullptr);

public slots:
    void Btn_OKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();

    Workspace& ws_;
    Messages& messages_;
    QLabel* Label1;
    QLineEdit* E_New_Proj;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};
