#include "platform/ui/list_wheel.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>

namespace {

// Follows whether the user works in the list: the focus came to it from another control of its
// window (Tab, a click, its Alt key), or the user pressed a key or a button in it. The focus a
// window puts on a control when it opens or comes forward is no such choice, nor does the
// list's own popup end one.
class PassingWheel : public QObject {
public:
    explicit PassingWheel(QComboBox* list) : QObject(list), list_(list)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
            if (now == list_ && old && old->window() == list_->window())
                working_in_ = true;
            else if (old == list_ && now && now->window() == list_->window())
                working_in_ = false;
        });
    }

protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress: working_in_ = true; break;
        case QEvent::Hide: // its window closed: the next showing starts afresh
            working_in_ = false;
            break;
        case QEvent::Wheel:
            if (working_in_ && list_->hasFocus())
                break;
            // Not taken: Qt hands the turn on to the widgets under the list, up to a scroll area.
            event->ignore();
            return true;
        default: break;
        }
        return false;
    }

private:
    QComboBox* list_;
    bool working_in_ = false;
};

} // namespace

void keep_list_under_passing_wheel(QComboBox* list)
{
    list->setFocusPolicy(Qt::StrongFocus);
    list->installEventFilter(new PassingWheel(list));
}
