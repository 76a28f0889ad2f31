#pragma once

#include <QDialog>

class ClickableLabel;
class Messages;
class QLabel;
class QPushButton;

// "About...": the product, its codes and version, and the link to the maker's page.
class TFAbout : public QDialog {
    Q_OBJECT
public:
    explicit TFAbout(Messages& messages, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void Label4Click();

    Messages& messages_;

    ClickableLabel* Image2;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label6;
    QLabel* Label9;
    QLabel* Label3;
    QLabel* Label10;
    QLabel* Label8;
    QLabel* Label12;
    ClickableLabel* Label4;
    QPushButton* LbButton1;
};
