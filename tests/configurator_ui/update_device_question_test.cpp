/*
 * Tests what pressing Btn_CreateBin does when a project's files hold values that produce warnings:
 * bank.bin is built, a Confirm question lists the warnings, and only Yes opens the wizard. Each
 * Case writes some XML files into a fresh project P; UpdateDeviceRun registers a plain QDialog as
 * the wizard after the six editors and counts how often it finishes. press_update_device queues
 * that dialog's rejection before clicking, and question() rebuilds the expected text from the
 * case's warnings.
 */
#include "configurator/workspace/project_store.h"
#include "platform/app_dir.h"
#include "tests/configurator_ui/tool_fixture.h"
#include "tests/support/find_control.h"

#include <QPushButton>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// A project whose files give the device values nobody chose, and what Update Device says of them
// before the wizard: the lines brevolt-image build prints after "warning: ", FILE relative to
// the project's folder.
struct Case {
    const char* name;
    const char* par_gen = nullptr;
    const char* rpdos = nullptr;
    const char* tpdos = nullptr;
    // An entry starting with '@' is expected as written, without the '@'; any other is expected
    // with the project folder joined before it.
    std::vector<std::string> warnings{};
    std::size_t image_length = 0; // bank.bin is written whatever the answer
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
};

const Case cases[] = {
    {.name = "DeclarationBeforeTheRoot",
     .par_gen = "<?xml version=\"1.0\"?><ParGen><CANopen_ID>12</CANopen_ID></ParGen>",
     .warnings = {"ParGen.xml: an XML declaration stands before its root element <ParGen>, and the tool reads a file "
                  "from its first node: every value is taken at its default"},
     .image_length = 24},
    {.name = "ValuesCutToTheirFields",
     .par_gen = "<ParGen><CANopen_ID>300</CANopen_ID><CANopen_Delay>999</CANopen_Delay></ParGen>",
     .tpdos = "<TPDO><row COB-ID=\"0x923\" Dimension=\"12\" Mnemonic=\"x\"/></TPDO>",
     .warnings = {"ParGen.xml: ID Device \"300\" is not between 1 and 127: the image stores 44",
                  "ParGen.xml: Delay \"999\" is not between 0 and 255: the image stores 231",
                  "TPDOs.xml:1: transmit row 1: COB-ID \"0x923\" is not between 0x001 and 0x7FF",
                  "TPDOs.xml:1: transmit row 1: Dimension \"12\" is not between 1 and 8"},
     .image_length = 27},
    {.name = "ListIndexAndSharedIdentifier",
     .par_gen = "<ParGen><Serial_Par>7</Serial_Par></ParGen>",
     .rpdos = "<RPDO><row COB-ID=\"385\" Dimension=\"8\" Mnemonic=\"\"/></RPDO>",
     .tpdos = "<TPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"\"/></TPDO>",
     .warnings = {"ParGen.xml: Parity \"7\" is no index of its list (0 to 2): the editor shows the default, NONE; "
                  "the image stores 7, which selects no item",
                  "@COB-ID 0x181 is used twice: receive row 1 and transmit row 1 (written 385 and 0x181)"},
     .image_length = 30},
};

// The tool over a project laid out by the case, with a stand-in wizard that records its showings.
struct UpdateDeviceRun {
    explicit UpdateDeviceRun(const Case& c)
    {
        // The test expects an empty result from creating the project.
        EXPECT_EQ(create_project(t.ws, "P"), "");
        const std::string dir = t.dir / "PROJECTS/P";
        // A file left null in the case keeps whatever create_project wrote.
        if (c.par_gen)
            write_file(dir + "/ParGen.xml", c.par_gen);
        if (c.rpdos)
            write_file(dir + "/RPDOs.xml", c.rpdos);
        if (c.tpdos)
            write_file(dir + "/TPDOs.xml", c.tpdos);
        t.main->set_dialogs({t.new_project.get(), t.open_conf.get(), t.about.get(), t.par_gen.get(), t.rpdo.get(),
                             t.tpdo.get(), &wizard});
        // finished is emitted on reject too, so each showing that ends, as every one does here,
        // adds one.
        QObject::connect(&wizard, &QDialog::finished, &wizard, [this](int) { ++wizard_shown; });
    }

    void press_update_device()
    {
        // Queued before the click, because the click only returns once the modal wizard has
        // closed; the zero-delay timer fires inside its event loop and rejects it.
        ToolFixture::while_modal(&wizard, [] {});
        control<QPushButton>(*t.main, "Btn_CreateBin")->click();
    }

    std::string project_dir() const { return t.dir / "PROJECTS/P"; }

    // The question as the case's warnings make it.
    std::string question(const Case& c) const
    {
        // One warning gives "this warning:", two or more give "these warnings:", so the header
        // follows the case's count.
        std::string text = t.dir / "PROJECTS/P/bin/bank.bin" + " was built from the project's files as they are, with "
            + (c.warnings.size() == 1 ? "this warning:\n" : "these warnings:\n");
        for (const std::string& w : c.warnings)
            text += "\n" + (w.front() == '@' ? w.substr(1) : join_path(project_dir(), w));
        return text
            + "\n\nOpen the update wizard to write it to the device anyway? (No lets you correct the "
              "project first.)";
    }

    ToolFixture t;
    QDialog wizard;
    int wizard_shown = 0;
};

class UpdateDeviceQuestion : public ::testing::TestWithParam<Case> {};

TEST_P(UpdateDeviceQuestion, NoKeepsTheWizardClosedAndTheImageWritten)
{
    const Case& c = GetParam();
    UpdateDeviceRun run(c);
    run.press_update_device(); // no answer queued: No, the box's default
    // Exactly one message, of the Confirm kind, carrying the whole question.
    EXPECT_EQ(run.t.messages.shown(),
              (std::vector<RecordingMessages::Shown>{{RecordingMessages::Kind::Confirm, run.question(c)}}));
    EXPECT_EQ(run.wizard_shown, 0);
    // bank.bin is checked after No as well: the image stays written even when the wizard is
    // refused.
    EXPECT_EQ(read_file(run.project_dir() + "/bin/bank.bin").size(), c.image_length);
}

TEST_P(UpdateDeviceQuestion, YesOpensTheWizard)
{
    const Case& c = GetParam();
    UpdateDeviceRun run(c);
    // Queues Yes as the answer to the next question the tool asks.
    run.t.messages.answer_next(true);
    run.press_update_device();
    EXPECT_EQ(run.t.messages.texts(), std::vector<std::string>{run.question(c)});
    EXPECT_EQ(run.wizard_shown, 1);
    EXPECT_EQ(read_file(run.project_dir() + "/bin/bank.bin").size(), c.image_length);
}

// Each test is named after its case, such as ValuesCutToTheirFields.
INSTANTIATE_TEST_SUITE_P(Projects, UpdateDeviceQuestion, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(UpdateDeviceQuestion, AProjectOfChosenValuesGoesStraightToTheWizard)
{
    // All values lie within their ranges and only a receive row is given, so no COB-ID can be
    // shared with a transmit row.
    UpdateDeviceRun run({.name = "Clean",
                         .par_gen = "<ParGen><CANopen_ID>12</CANopen_ID></ParGen>",
                         .rpdos = "<RPDO><row COB-ID=\"0x181\" Dimension=\"8\" Mnemonic=\"\"/></RPDO>"});
    run.press_update_device();
    // No question and no other message: the wizard opens at once.
    EXPECT_TRUE(run.t.messages.shown().empty());
    EXPECT_EQ(run.wizard_shown, 1);
}

} // namespace
