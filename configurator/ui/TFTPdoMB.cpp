#include "configurator/ui/TFTPdoMB.h"

#include "platform/messages.h"

#include <QPushButton>

TFTPdoMB::TFTPdoMB(const Workspace& ws, Messages& messages, QWidget* parent)
    : PdoTableDialog(ws, messages, PdoDirection::Transmit, {"FTPdoMB", "Transmit PDOs", "Panel2", "LbButton1"}, parent)
{
    connect(ok_button(), &QPushButton::clicked, this, &TFTPdoMB::bitbtn1Click);
}

void TFTPdoMB::bitbtn1Click() { ok_click(); }

bool TFTPdoMB::ControlloDati()
{
    const std::vector<std::string> messages = check_transmit_table(table());
    for (const std::string& message : messages)
        messages_.plain(message);
    return messages.empty();
}
