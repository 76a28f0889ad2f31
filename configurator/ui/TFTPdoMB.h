#pragma once

#include "configurator/ui/pdo_table_dialog.h"

// "Transmit PDOs": the transmit table, TPDOs.xml. Its check names the row of every bad cell.
class TFTPdoMB : public PdoTableDialog {
    Q_OBJECT

public:
    TFTPdoMB(const Workspace& ws, Messages& messages, QWidget* parent = nullptr);

    // OK: check, write TPDOs.xml, close with Accepted.
    void bitbtn1Click();
    // Shows a plain message for every failing cell; true when the table passes.
    bool ControlloDati();

protected:
    bool check_table() override { return ControlloDati(); }
};
