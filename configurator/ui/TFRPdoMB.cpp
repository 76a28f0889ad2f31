/*
 * Receive-direction PDO table dialog built on PdoTableDialog with its own names and parts; OK runs
 * the base's ok_click, and a showing made by the program puts the keyboard focus on OK.
 */
#include "configurator/ui/TFRPdoMB.h"

#include <QPushButton>
#include <QShowEvent>

TFRPdoMB::TFRPdoMB(const Workspace& ws, Messages& messages, QWidget* parent)
    : PdoTableDialog(ws, messages, PdoDirection::Receive, {"FRPdoMB", "Receive PDOs", "PanelBColor1", "bitbtn2"},
                     parent)
{
    connect(ok_button(), &QPushButton::clicked, this, &TFRPdoMB::BitBtn1Click);
}

void TFRPdoMB::showEvent(QShowEvent* event)
{
    PdoTableDialog::showEvent(event);
    if (!event->spontaneous()) // a restored window keeps the cell the user was in
        ok_button()->setFocus();
}

void TFRPdoMB::BitBtn1Click() { ok_click(); }
