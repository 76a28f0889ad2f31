#include "project/par_gen_file.h"
#include "tests/editors_ui/pdo_window_fixture.h"

#include <QTest>

#include <filesystem>

namespace {

using Kind = RecordingMessages::Kind;
using Shown = std::vector<RecordingMessages::Shown>;

// The PDO windows of a converter at node 10 ask before saving a row on an identifier the network
// keeps, as they ask about a shared one; typed and answered as a user does.
class PdoNetworkQuestion : public PdoWindow {
protected:
    void SetUp() override
    {
        CommParams params;
        params.CANopen_ID = "10";
        write_par_gen_file(ws.ParGen_File, params);
    }

    // Ctrl+Return from the grid presses OK; what it starts may be queued, as in a real event loop.
    void ctrl_return(PdoTableDialog& d)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !messages.shown().empty() || !d.isVisible(); }));
    }
    std::string saved(const std::string& cob_id)
    {
        return "<" + root() + "><row COB-ID=\"" + cob_id + "\" Dimension=\"8\" Mnemonic=\"\"/></" + root() + ">";
    }
};

struct Edge {
    const char* cob_id;
    const char* use; // after the COB-ID in the question; "" when nothing is asked
};

const Edge Edges[] = {
    {"0x07F", "lies in 0x001 to 0x07F, kept by CANopen for future use (reserved)"},
    {"0x080", ""},
    {"0x08A", "is the converter's own emergency identifier (EMCY), 0x080 + ID Device 10"},
    {"0x180", "lies in 0x101 to 0x180, kept by CANopen for future use (reserved)"},
    {"0x181", ""},
    {"0x580", ""},
    {"0x581", "lies in 0x581 to 0x5FF, kept by CANopen for the nodes' SDO answers (default SDO, server to client)"},
    {"0x5FF", "lies in 0x581 to 0x5FF, kept by CANopen for the nodes' SDO answers (default SDO, server to client)"},
    {"0x600", ""},
    {"0x67F",
     "lies in 0x601 to 0x67F, kept by CANopen for SDO requests to the nodes (default SDO, client to "
     "server)"},
    {"0x680", ""},
    {"0x6DF", ""},
    {"0x6E0", "lies in 0x6E0 to 0x6FF, kept by CANopen for future use (reserved)"},
    {"0x6FF", "lies in 0x6E0 to 0x6FF, kept by CANopen for future use (reserved)"},
    {"0x700", ""},
    {"0x7FF", "lies in 0x780 to 0x7FF, kept by CANopen for future use (reserved; LSS takes 0x7E4 and 0x7E5)"},
};

TEST_P(PdoNetworkQuestion, ARowOnAReservedIdentifierIsAskedAboutNoKeepsTheWindowYesSaves)
{
    for (const Edge& edge : Edges) {
        SCOPED_TRACE(edge.cob_id);
        messages.clear();
        std::filesystem::remove(file());
        const std::unique_ptr<PdoTableDialog> d = make_dialog();
        show_active(*d);
        key_in_row(*d, 1, edge.cob_id, "8");
        ctrl_return(*d); // answered No
        if (*edge.use == '\0') {
            EXPECT_TRUE(messages.shown().empty()) << messages.texts().front();
            EXPECT_EQ(d->result(), QDialog::Accepted);
            EXPECT_EQ(read_file(file()), saved(edge.cob_id));
            continue;
        }
        const std::string question = table() + " row 1: COB-ID " + edge.cob_id + " " + edge.use + ". Save anyway?";
        EXPECT_EQ(messages.shown(), (Shown{{Kind::Confirm, question}}));
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(file_exists(file()));
        EXPECT_EQ(control<QTableWidget>(*d, "sgA")->item(0, 1)->text().toStdString(), edge.cob_id);

        messages.answer_next(true);
        mouse_ok(*d);
        QCoreApplication::processEvents();
        EXPECT_EQ(messages.texts(), (std::vector<std::string>{question, question}));
        EXPECT_EQ(d->result(), QDialog::Accepted);
        EXPECT_EQ(read_file(file()), saved(edge.cob_id)); // the image will hold what was typed
    }
}

// One question names the shared identifier and the network's; once answered Yes for the file as
// saved, the next OK on it asks no more.
TEST_P(PdoNetworkQuestion, ASharedReservedIdentifierIsOneQuestionAndAYesHolds)
{
    show_active(*dialog);
    key_in_row(1, "1409", "8");
    key_in_row(2, "0x581", "4");
    const std::string t = table();
    const std::string question = "COB-ID 0x581 is used twice: " + t + " rows 1 and 2 (written 1409 and 0x581).\n" + t
        + " row 1: COB-ID 0x581 (written 1409) lies in 0x581 to 0x5FF, kept by CANopen for the nodes' SDO "
          "answers (default SDO, server to client).\n"
        + t
        + " row 2: COB-ID 0x581 lies in 0x581 to 0x5FF, kept by CANopen for the nodes' SDO answers (default "
          "SDO, server to client). Save anyway?";
    ctrl_return(*dialog); // answered No
    EXPECT_EQ(messages.shown(), (Shown{{Kind::Confirm, question}}));
    EXPECT_TRUE(dialog->isVisible());

    messages.clear();
    messages.answer_next(true);
    ctrl_return(*dialog);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{question});
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    messages.clear();
    show_active(*dialog);
    ctrl_return(*dialog);
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().front();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    // A node id that makes a row the converter's own EMCY is a new finding, asked again.
    CommParams params;
    params.CANopen_ID = "0x501"; // refused by the parameters' check: no node id, nothing of its own
    write_par_gen_file(ws.ParGen_File, params);
    messages.clear();
    show_active(*dialog);
    key_in_row(3, "0x08B", "1");
    ctrl_return(*dialog);
    EXPECT_TRUE(messages.shown().empty()) << messages.texts().front();
    params.CANopen_ID = "11";
    write_par_gen_file(ws.ParGen_File, params);
    messages.clear();
    show_active(*dialog);
    ctrl_return(*dialog); // answered No
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{t
                                       + " row 3: COB-ID 0x08B is the converter's own emergency identifier (EMCY), "
                                         "0x080 + ID Device 11. Save anyway?"});
    EXPECT_TRUE(dialog->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Windows, PdoNetworkQuestion, testing::Values(Receive, Transmit),
                         [](const testing::TestParamInfo<Window>& info) { return std::string(info.param.name); });

} // namespace
