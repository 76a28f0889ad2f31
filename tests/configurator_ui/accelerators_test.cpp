/*
 * Checks the Alt keys of the tool's windows using Qt's widget and test classes. Each Window pairs
 * a printed name with a function that takes that window from a fresh ToolFixture. The Accelerators
 * suite collects every button and field of one window that the keyboard can reach, asks alt_key
 * for each one's key, and fails when a key is missing or shared. The AltKeys suite shows a window
 * and types Alt plus a letter wherever the focus is. It then checks that the named button was
 * clicked or that the named field took the focus, while CloseOnShow rejects any other dialog the
 * press opens.
 */
#include "configurator/ui/TFBootSer.h"
#include "tests/configurator_ui/tool_fixture.h"
#include "tests/support/find_control.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

namespace {

// The tool's windows, each reached from the fixture.
struct Window {
    const char* name;
    friend void PrintTo(const Window& c, std::ostream* os) { *os << c.name; }
    // This is a plain function pointer, so each entry below must be a lambda that captures
    // nothing.
    QWidget* (*get)(ToolFixture&);
};
const Window Main{"MainWindow", [](ToolFixture& t) -> QWidget* { return t.main.get(); }};
const Window NewProject{"NewProject", [](ToolFixture& t) -> QWidget* { return t.new_project.get(); }};
const Window OpenProject{"OpenProject", [](ToolFixture& t) -> QWidget* { return t.open_conf.get(); }};
const Window SetCommunication{"SetCommunication", [](ToolFixture& t) -> QWidget* { return t.par_gen.get(); }};
const Window ReceivePdos{"ReceivePdos", [](ToolFixture& t) -> QWidget* { return t.rpdo.get(); }};
const Window TransmitPdos{"TransmitPdos", [](ToolFixture& t) -> QWidget* { return t.tpdo.get(); }};
const Window Wizard{"Wizard", [](ToolFixture& t) -> QWidget* {
                        // Unlike the other entries, this one creates a new TFBootSer on every
                        // call. It passes the fixture's folder as both paths of PortFolders.
                        return new TFBootSer(t.ws, t.messages, t.main.get(), PortFolders{t.dir.path(), t.dir.path()});
                    }};

// The Alt key of a button or of a field's label: its marked letter, or the shortcut a button
// without letters (a picture) has instead.
QKeySequence alt_key(const QWidget* w)
{
    // A button with no text, such as a picture, falls back to its shortcut. Otherwise mnemonic
    // takes the letter after '&', so "&Open" gives Alt+O, and text without '&' gives an empty key.
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        return button->text().isEmpty() ? button->shortcut() : QKeySequence::mnemonic(button->text());
    if (const auto* label = qobject_cast<const QLabel*>(w))
        return QKeySequence::mnemonic(label->text());
    // Any other widget gets an empty sequence, which take reports as having no Alt key.
    return {};
}

class Accelerators : public testing::TestWithParam<Window> {};

// Every button has an Alt key, every field a label with one that leads to it, and no two of a
// window share one (a shared key would only move the focus between them).
TEST_P(Accelerators, EveryButtonAndFieldHasItsOwnAltKey)
{
    ToolFixture t;
    QWidget* window = GetParam().get(t);
    std::map<std::string, std::string> owner; // key -> control
    // owner keeps the first control seen for each key's text. A later control with the same key
    // fails emplace, and the message names both controls.
    const auto take = [&](const QWidget* w, const QString& what) {
        const QKeySequence key = alt_key(w);
        EXPECT_FALSE(key.isEmpty()) << what.toStdString() << " has no Alt key";
        if (key.isEmpty())
            return;
        const std::string text = key.toString().toStdString();
        const auto [at, added] = owner.emplace(text, what.toStdString());
        EXPECT_TRUE(added) << text << " is taken by both " << at->second << " and " << what.toStdString();
    };
    // The window's own controls that the keyboard reaches, not those of the dialogs it owns.
    const auto own = [window](const QWidget* w) { return w->window() == window && (w->focusPolicy() & Qt::TabFocus); };
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (own(b))
            take(b, b->objectName());
    // Maps each field to the label whose buddy it is. If two labels lead to one field, the label
    // found later replaces the earlier one.
    std::map<const QWidget*, const QLabel*> label_of;
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->buddy())
            label_of[l->buddy()] = l;
    std::vector<QWidget*> fields;
    // A line edit whose parent is a combo box is that combo's own editor, so it is counted once,
    // through the combo.
    for (QWidget* f : window->findChildren<QLineEdit*>())
        if (own(f) && !qobject_cast<QComboBox*>(f->parentWidget()))
            fields.push_back(f);
    for (QWidget* f : window->findChildren<QComboBox*>())
        if (own(f))
            fields.push_back(f);
    for (QWidget* f : window->findChildren<QListWidget*>())
        if (own(f))
            fields.push_back(f);
    for (const QWidget* f : fields) {
        const auto label = label_of.find(f);
        EXPECT_NE(label, label_of.end()) << f->objectName().toStdString() << " has no label that leads to it";
        if (label != label_of.end())
            take(label->second, "the label of " + f->objectName());
    }
    // Fails a window where nothing was found, since every check above would otherwise pass with
    // nothing to check.
    EXPECT_FALSE(owner.empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, Accelerators,
                         testing::Values(Main, NewProject, OpenProject, SetCommunication, ReceivePdos, TransmitPdos,
                                         Wizard),
                         testing::PrintToStringParamName());

// Alt and a letter, typed where the focus is, as a keyboard user does.
struct AltKey {
    const char* name;
    friend void PrintTo(const AltKey& c, std::ostream* os) { *os << c.name; }
    Window window;
    Qt::Key letter;
    const char* control; // the field that takes the focus, or the button that is pressed
};

class AltKeys : public testing::TestWithParam<AltKey> {};

// Closes each dialog the moment it shows: a button pressed by its key may open one.
class CloseOnShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            QTimer::singleShot(0, watched, [d = static_cast<QDialog*>(watched)] { d->done(QDialog::Rejected); });
        return false;
    }
};

TEST_P(AltKeys, GoToTheirFieldOrPressTheirButton)
{
    ToolFixture t;
    CloseOnShow closer;
    QWidget* window = GetParam().window.get(t);
    // Every fixture dialog except the window under test closes itself as soon as it shows, so a
    // button that opens one cannot block the test.
    for (QDialog* d : std::initializer_list<QDialog*>{t.new_project.get(), t.open_conf.get(), t.about.get(),
                                                      t.par_gen.get(), t.rpdo.get(), t.tpdo.get()})
        if (d != window)
            d->installEventFilter(&closer);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* target = control<QWidget>(*window, GetParam().control);
    auto* button = qobject_cast<QAbstractButton*>(target);
    // A field has no click to count, so the spy then watches the window's destroyed() signal only
    // to have a valid object. Its count is read only for buttons.
    QSignalSpy pressed(button ? button : window, button ? SIGNAL(clicked()) : SIGNAL(destroyed()));

    // If the focus started on the target, a jump to it could not be told apart from no jump, so
    // the focus is moved away first.
    if (QApplication::focusWidget() == target) // the window opens on it: start from the next control
        QTest::keyClick(target, Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), target);
    // The key goes to whichever widget holds the focus, not to the target, so Qt's own mnemonic
    // handling must route it.
    QTest::keyClick(QApplication::focusWidget(), GetParam().letter, Qt::AltModifier);
    if (button)
        EXPECT_TRUE(QTest::qWaitFor([&] { return pressed.count() == 1; })) << "not pressed";
    else
        EXPECT_EQ(QApplication::focusWidget(), target);
    // Hides the window again so a shown window does not carry over from this case.
    window->hide();
}

// PrintToStringParamName uses each case's PrintTo, so the tests are named by name, for example
// Keys/AltKeys.GoToTheirFieldOrPressTheirButton/MainNew.
INSTANTIATE_TEST_SUITE_P(
    Keys, AltKeys,
    testing::Values(
        AltKey{"MainNew", Main, Qt::Key_N, "Btn_New"}, AltKey{"MainOpen", Main, Qt::Key_O, "Btn_Open"},
        AltKey{"MainAbout", Main, Qt::Key_A, "Btn_Info"},
        AltKey{"MainSetCommunication", Main, Qt::Key_C, "Btn_Prm_Gen"},
        AltKey{"MainTranslatePdo", Main, Qt::Key_T, "Btn_RPDO"}, AltKey{"MainTransmitPdo", Main, Qt::Key_M, "Btn_TPDO"},
        AltKey{"MainUpdateDevice", Main, Qt::Key_U, "Btn_CreateBin"},
        AltKey{"NewProjectName", NewProject, Qt::Key_N, "E_New_Proj"},
        AltKey{"NewProjectCancel", NewProject, Qt::Key_C, "Btn_Cancel"},
        AltKey{"OpenProjectList", OpenProject, Qt::Key_S, "ListBox1"},
        AltKey{"OpenProjectCancel", OpenProject, Qt::Key_C, "Btn_Cancel"},
        AltKey{"SetCommunicationId", SetCommunication, Qt::Key_I, "E_CANopen_ID"},
        AltKey{"SetCommunicationCanBaudrate", SetCommunication, Qt::Key_B, "CB_CANopen_Baud"},
        AltKey{"SetCommunicationOperational", SetCommunication, Qt::Key_S, "CB_CANopen_SetOpe"},
        AltKey{"SetCommunicationNetwork", SetCommunication, Qt::Key_N, "CB_CANopen_SetOpeNet"},
        AltKey{"SetCommunicationDelay", SetCommunication, Qt::Key_D, "E_CANopen_Delay"},
        AltKey{"SetCommunicationSdoTimeout", SetCommunication, Qt::Key_T, "E_CANopen_SDO_TO"},
        AltKey{"SetCommunicationSerial", SetCommunication, Qt::Key_R, "CB_Serial_Serial"},
        AltKey{"SetCommunicationSerialBaudrate", SetCommunication, Qt::Key_A, "CB_Serial_Baud"},
        AltKey{"SetCommunicationParity", SetCommunication, Qt::Key_P, "CB_Serial_Par"},
        AltKey{"SetCommunicationOk", SetCommunication, Qt::Key_O, "Btn_OK"},
        AltKey{"ReceivePdosCancel", ReceivePdos, Qt::Key_C, "bitbtn2"},
        AltKey{"TransmitPdosCancel", TransmitPdos, Qt::Key_C, "LbButton1"},
        AltKey{"WizardPortList", Wizard, Qt::Key_S, "CB_Com"}, AltKey{"WizardRefresh", Wizard, Qt::Key_U, "LbButton5"},
        AltKey{"WizardConnect", Wizard, Qt::Key_O, "LbButton1"}, AltKey{"WizardNext", Wizard, Qt::Key_N, "LbButton2"},
        AltKey{"WizardCancel", Wizard, Qt::Key_C, "LbButton3"}),
    testing::PrintToStringParamName());

} // namespace
