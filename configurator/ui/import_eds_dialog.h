#pragma once

#include <QDialog>

#include <optional>
#include <string>

class QLineEdit;
class QPushButton;
class QSpinBox;

// What a PDO window's "Import EDS..." asks: the peer device's EDS or DCF file, typed or chosen
// with "Browse...", and the node id its $NODEID stands for.
class ImportEdsDialog : public QDialog {
    Q_OBJECT

public:
    struct Choice {
        std::string path;
        unsigned node_id;
    };

    explicit ImportEdsDialog(QWidget* parent);

    // Shows the dialog modally; nothing when the user cancels or leaves the file empty.
    static std::optional<Choice> ask(QWidget* parent);

private:
    void browse();

    QLineEdit* file_;
    QPushButton* browse_;
    QSpinBox* node_id_;
    QPushButton* ok_;
};
