/*
 * Rejecting asks first, unless the tool is ending or nothing changed.
 */
#include "configurator/ui/editor_dialog.h"

#include "platform/messages.h"

void EditorDialog::reject()
{
    if (!tool_ending_ && has_changes() && !messages_.confirm(Leave_Question))
        return;
    QDialog::reject();
}
