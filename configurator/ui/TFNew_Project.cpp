/*
 * Asks for the name of a new project. Each showing the program asks for clears the name field and
 * gives it the keyboard focus. OK, or Enter in the field, calls Btn_OKClick, which hands the typed
 * text to create_project. A non-empty result is shown as an error and the dialog stays open; an
 * empty result accepts it.
 */
#include "configurator/ui/TFNew_Project.h"

#include "configurator/workspace/project_store.h"
#include "platform/messages.h"
#include "platform/ui/make_widget.h"
#include "platform/ui/window_style.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

TFNew_Project::TFNew_Project(Workspace& ws, Messages& messages, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint),
      ws_(ws), messages_(messages)
{
    setObjectName("FNew_Project");
    setWindowTitle("Create New Project");
    apply_tool_font(this);
    apply_background(this, main_background);
    setFixedSize(331, 136);

    Label1 = make_label(this, "Label1", "&Name of the new Project", {24, 24});

    E_New_Proj = new QLineEdit(this);
    E_New_Proj->setObjectName("E_New_Proj");
    E_New_Proj->setGeometry(24, 48, 281, 21);
    Label1->setBuddy(E_New_Proj); // Alt+N goes to the name
    Label1->adjustSize();

    Btn_OK = make_button(this, "Btn_OK", "&OK", {117, 91, 90, 23});
    Btn_Cancel = make_button(this, "Btn_Cancel", "&Cancel", {215, 91, 90, 23});

    // Enter in the name field runs OK itself; no button may take Enter as its default.
    Btn_OK->setAutoDefault(false);
    Btn_Cancel->setAutoDefault(false);

    connect(E_New_Proj, &QLineEdit::returnPressed, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_OK, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(Btn_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFNew_Project::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Restoring a minimised window is no new showing: the typed name stays.
    if (!event->spontaneous())
        FormShow();
}

void TFNew_Project::FormShow()
{
    fit_to_screen(this);
    centre_on_screen(this);
    E_New_Proj->clear();
    // Typing goes straight into the name without a click.
    E_New_Proj->setFocus();
}

void TFNew_Project::Btn_OKClick()
{
    // create_project reports failure as text; the code treats an empty string as success.
    const std::string error = create_project(ws_, E_New_Proj->text().toStdString());
    if (!error.empty()) {
        messages_.error(error);
        // The dialog stays open with the typed name kept, so the user can correct it and try
        // again.
        return;
    }
    accept();
}
