/*
 * Asks modally for a device's EDS or DCF file and node id; ask runs the dialog and returns the
 * trimmed path and the node id, or nothing. OK stays disabled while the path field is blank, and
 * Browse fills the field from a file chooser.
 */
#include "configurator/ui/import_eds_dialog.h"

#include "platform/ui/window_style.h"
#include "project/eds_file.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

ImportEdsDialog::ImportEdsDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName("FImportEds");
    setWindowTitle("Import EDS");
    apply_tool_font(this);
    apply_background(this, main_background);

    file_ = new QLineEdit(this);
    file_->setObjectName("E_Eds_File");
    file_->setMinimumWidth(320);
    browse_ = new QPushButton("&Browse...", this);
    browse_->setObjectName("Btn_Browse");
    // Off, so that Enter does not go to Browse when it has the focus; OK stays the default button.
    browse_->setAutoDefault(false);
    auto* file_row = new QHBoxLayout;
    file_row->addWidget(file_);
    file_row->addWidget(browse_);

    node_id_ = new QSpinBox(this);
    node_id_->setObjectName("E_Node_Id");
    // The spin box keeps every typed value inside the EDS node-id range, so ask returns only ids
    // within it.
    node_id_->setRange(static_cast<int>(Eds_First_Node_Id), static_cast<int>(Eds_Last_Node_Id));

    auto* form = new QFormLayout;
    auto* file_label = new QLabel("&EDS or DCF file of the device", this);
    // The buddy lets the label's Alt shortcut move the focus to the path field.
    file_label->setBuddy(file_);
    form->addRow(file_label, file_row);
    auto* node_label = new QLabel("&Node id of the device", this);
    node_label->setBuddy(node_id_);
    form->addRow(node_label, node_id_);

    ok_ = new QPushButton("&OK", this);
    ok_->setObjectName("Btn_OK");
    ok_->setDefault(true);
    auto* cancel = new QPushButton("&Cancel", this);
    cancel->setObjectName("Btn_Cancel");
    cancel->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(browse_, &QPushButton::clicked, this, &ImportEdsDialog::browse);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // No file, nothing to import.
    ok_->setEnabled(false);
    // A field holding only spaces counts as empty, as it does for the trim in ask.
    connect(file_, &QLineEdit::textChanged, this,
            [this](const QString& text) { ok_->setEnabled(!text.trimmed().isEmpty()); });
    file_->setFocus();
}

void ImportEdsDialog::browse()
{
    // The chooser starts at the typed path; both letter cases are listed because a case-sensitive
    // file system would not match .EDS to *.eds.
    const QString chosen = QFileDialog::getOpenFileName(this, "EDS or DCF file of the device", file_->text(),
                                                        "EDS and DCF files (*.eds *.dcf *.EDS *.DCF);;All files (*)");
    // A cancelled chooser returns an empty string and leaves the typed path as it was.
    if (!chosen.isEmpty())
        file_->setText(chosen);
}

std::optional<ImportEdsDialog::Choice> ImportEdsDialog::ask(QWidget* parent)
{
    ImportEdsDialog dialog(parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QString path = dialog.file_->text().trimmed();
    if (path.isEmpty())
        return std::nullopt;
    return Choice{path.toStdString(), static_cast<unsigned>(dialog.node_id_->value())};
}
