#include "platform/ui/list_wheel.h"

#include <QComboBox>
#include <QEvent>

namespace {

class PassingWheel : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        // Not taken: Qt hands the turn on to the widgets under the list, up to a scroll area.
        event->ignore();
        return true;
    }
};

} // namespace

void keep_list_under_passing_wheel(QComboBox* list)
{
    list->setFocusPolicy(Qt::StrongFocus);
    list->installEventFilter(new PassingWheel(list));
}
