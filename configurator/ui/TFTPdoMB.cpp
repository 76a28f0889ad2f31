/*
 * Transmit-direction PDO table dialog built on PdoTableDialog, whose OK button runs the base's
 * ok_click through bitbtn1Click.
 */
#include "configurator/ui/TFTPdoMB.h"

#include <QPushButton>

TFTPdoMB::TFTPdoMB(const Workspace& ws, Messages& messages, QWidget* parent)
    : PdoTableDialog(ws, messages, PdoDirection::Transmit, {"FTPdoMB", "Transmit PDOs", "Panel2", "LbButton1"}, parent)
{
    connect(ok_button(), &QPushButton::clicked, this, &TFTPdoMB::bitbtn1Click);
}

void TFTPdoMB::bitbtn1Click() { ok_click(); }
