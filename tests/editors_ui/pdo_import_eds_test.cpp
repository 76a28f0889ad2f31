#include "configurator/ui/import_eds_dialog.h"
#include "project/pdo_file.h"
#include "tests/editors_ui/pdo_window_fixture.h"

#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace {

// A peer that transmits two PDOs (one marked invalid) and receives one: the receive window takes
// its transmit PDOs, the transmit window its receive PDO.
const std::string Peer_Eds = "[1800sub1]\nDefaultValue=$NODEID+0x180\n"
                             "[1A00sub0]\nDefaultValue=2\n"
                             "[1A00sub1]\nDefaultValue=0x60410010\n"
                             "[1A00sub2]\nDefaultValue=0x60640020\n"
                             "[1801sub1]\nDefaultValue=0x80000280\n"
                             "[1A01sub0]\nDefaultValue=1\n"
                             "[1A01sub1]\nDefaultValue=0x60410010\n"
                             "[1400sub1]\nDefaultValue=$NODEID+0x200\n"
                             "[1600sub0]\nDefaultValue=1\n"
                             "[1600sub1]\nDefaultValue=0x60400010\n"
                             "[6040]\nParameterName=Controlword\n"
                             "[6041]\nParameterName=Statusword\n"
                             "[6064]\nParameterName=Position actual value\n";

class PdoImportEds : public PdoWindow {
protected:
    std::string eds = dir / "peer.eds";

    // Runs inside on the import dialog once it is up (a button's Alt key clicks it a moment
    // later, as a pressed button shows itself pressed first); whatever leaves it open is
    // cancelled, so that nothing holds the test.
    bool asked = false;
    QTimer watch;
    void when_asked(std::function<void(ImportEdsDialog&)> inside)
    {
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [this, inside] {
            auto* ask = qobject_cast<ImportEdsDialog*>(QApplication::activeModalWidget());
            if (!ask)
                return;
            watch.stop();
            asked = true;
            inside(*ask);
            if (ask->isVisible())
                ask->reject();
        });
        watch.start();
    }

    // Presses "Import EDS..." with the mouse and, in the dialog it opens, types the path into
    // the focused file field, goes to the node id by its Alt key, types it and presses Enter.
    void import_by_keys(const std::string& path, const std::string& node_id)
    {
        when_asked([path, node_id](ImportEdsDialog& ask) { type_into(ask, path, node_id); });
        QTest::mouseClick(control<QPushButton>(*dialog, "Btn_Import_Eds"), Qt::LeftButton);
        EXPECT_TRUE(asked);
    }
    static void type_into(ImportEdsDialog& ask, const std::string& path, const std::string& node_id)
    {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ask));
        QCoreApplication::processEvents(); // the activation's focus change
        ASSERT_EQ(QApplication::focusWidget(), control<QLineEdit>(ask, "E_Eds_File"))
            << QApplication::focusWidget()->objectName().toStdString();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(path));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
        ASSERT_TRUE(control<QSpinBox>(ask, "E_Node_Id")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(node_id));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    std::vector<PdoEntry> expected_rows() const
    {
        if (GetParam().direction == PdoDirection::Receive)
            return {{"0x18C", "6", "Statusword, Position actual value"}};
        return {{"0x20C", "2", "Controlword"}};
    }
};

TEST_P(PdoImportEds, ReplacesTheGridWithThePeersPdosAndSaysWhatWasLeftOut)
{
    write_file(eds, Peer_Eds);
    write_file(file(), rows_file(3));
    show_active(*dialog);
    key_in_row(4, "0x301", "1", "typed");

    import_by_keys(eds, "12");

    std::vector<PdoEntry> expected = expected_rows();
    expected.resize(Pdo_Grid_Rows);
    EXPECT_EQ(dialog->grid_rows(), expected);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, RecordingMessages::Kind::Plain);
    const std::string& said = messages.shown()[0].text;
    EXPECT_NE(said.find("The grid now holds 1 row from the "), std::string::npos) << said;
    EXPECT_NE(said.find(eds), std::string::npos) << said;
    if (GetParam().direction == PdoDirection::Receive)
        EXPECT_NE(said.find("the device's TPDO 2 (1801h) is marked invalid"), std::string::npos) << said;
    else
        EXPECT_EQ(said.find("Left out"), std::string::npos) << said;

    // Nothing is saved yet: leaving asks, and No keeps the window open.
    messages.clear();
    dialog->activateWindow(); // as the window system gives it back when the question closes
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{EditorDialog::Leave_Question});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(read_pdo_file(file(), 10).rows.size(), 3u);

    mouse_ok();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(read_pdo_file(file(), 10).rows, expected_rows());
}

TEST_P(PdoImportEds, ABadLineIsNamedAndTheGridStays)
{
    write_file(eds, Peer_Eds + "[1802sub1\n");
    show_active(*dialog);
    key_in_row(1, "0x301", "1", "typed");
    const std::vector<PdoEntry> before = dialog->grid_rows();

    import_by_keys(eds, "1");

    EXPECT_EQ(dialog->grid_rows(), before);
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown()[0].kind, RecordingMessages::Kind::Error);
    EXPECT_EQ(messages.shown()[0].text, eds + ":27: a section header that does not end with ']'");
}

TEST_P(PdoImportEds, AltIAsksAndCancelLeavesTheGridAlone)
{
    write_file(eds, Peer_Eds);
    show_active(*dialog);
    key_in_row(1, "0x301", "1", "typed");
    const std::vector<PdoEntry> before = dialog->grid_rows();

    when_asked([](ImportEdsDialog& ask) { QTest::keyClick(&ask, Qt::Key_Escape); });
    // Alt+I from the grid, where the user was typing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
    ASSERT_TRUE(QTest::qWaitFor([this] { return asked && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(asked);
    EXPECT_EQ(dialog->grid_rows(), before);
    EXPECT_TRUE(messages.shown().empty());
}

INSTANTIATE_TEST_SUITE_P(Windows, PdoImportEds, testing::Values(Receive, Transmit));

} // namespace
