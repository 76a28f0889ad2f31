#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
struct Workspace;

// "Open Project": lists the project folders and hands the chosen name to the main window.
class TFOpenConf : public QDialog {
    Q_OBJECT
public:
    explicit TFOpenConf(const Workspace& ws, QWidget* parent = nullptr);

    // The project folder names found at the last showing, in the order listed.
    std::vector<std::string> SL;
    // The name handed to the main window on OK.
    std::string Name_Conf;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormShow();
    void Load_Existing_Configuration();
    void ListBox1Click();
    void place_controls(int width, int height);
    void set_size_limits();

    const Workspace& ws_;
    QLabel* Label1;
    QListWidget* ListBox1;
    QLabel* empty_hint_;
    QPushButton* Btn_OK;
    QPushButton* Btn_Cancel;
};
