#pragma once

#include "configurator/ui/pdo_table_dialog.h"

// "Receive PDOs": the receive table, RPDOs.xml. Its check stops at the first bad cell.
class TFRPdoMB : public PdoTableDialog {
    Q_OBJECT

public:
    TFRPdoMB(const Workspace& ws, Messages& messages, QWidget* parent = nullptr);

    // OK: check, write RPDOs.xml, close with Accepted.
    void BitBtn1Click();
    // Shows the first failing cell's message as an error box; true when the table passes.
    bool ControlloDati();

protected:
    bool check_table() override { return ControlloDati(); }
    void showEvent(QShowEvent* event) override;
};
