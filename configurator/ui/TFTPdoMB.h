#pragma once

#include "configurator/ui/pdo_table_dialog.h"

// "Transmit PDOs": the transmit table, TPDOs.xml, where a COB-ID starts at 1.
class TFTPdoMB : public PdoTableDialog {
    Q_OBJECT

public:
    TFTPdoMB(const Workspace& ws, Messages& messages, QWidget* parent = nullptr);

    // OK: check, write TPDOs.xml, close with Accepted.
    void bitbtn1Click();
};
