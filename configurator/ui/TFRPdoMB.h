#pragma once

#include "configurator/ui/pdo_table_dialog.h"

// "Receive PDOs": the receive table, RPDOs.xml, where COB-ID 0 is allowed.
class TFRPdoMB : public PdoTableDialog {
    Q_OBJECT

public:
    TFRPdoMB(const Workspace& ws, Messages& messages, QWidget* parent = nullptr);

    // OK: check, write RPDOs.xml, close with Accepted.
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent* event) override;
};
