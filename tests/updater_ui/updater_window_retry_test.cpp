#include "tests/support/find_control.h"
#include "tests/support/screenshots.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_bytes.h"
#include "updater/sequence/auto_update.h"
#include "updater/ui/TFUpdate.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// What the user has done to the window when the device goes quiet.
struct Retrying {
    const char* name;
    bool closed_first;
    const char* picture;
    friend void PrintTo(const Retrying& c, std::ostream* os) { *os << c.name; }
};

class UpdaterWindowRetry : public ::testing::TestWithParam<Retrying> {};

// A device that stops answering half-way through the firmware: while the worker tries the block
// again, a line under the still bar says which block, which try and since when, beside the
// close note when the user had asked to close; at the end the run's own note takes its place.
TEST_P(UpdaterWindowRetry, SaysWhichBlockIsTriedAgainUnderTheBar)
{
    const Retrying& c = GetParam();
    TempDir dir;
    fs::create_directories(dir / "bin");
    write_file(dir / "sim73914.sim", pattern(1000, 3));
    write_file(dir / "bin/bank.bin", pattern(45, 7));
    // The marker read, three blocks, then silence.
    SimProcess sim({"--drop-after", "4"});

    TFUpdate w(read_update_options({sim.device(), "FW", "FR", "PW", "PR", dir / "sim73914.sim", dir / "bin/"}));
    w.sequence()->answer_timeout = std::chrono::milliseconds(400);
    QSignalSpy done(&w, &TFUpdate::finished);
    const QLabel* note = control<QLabel>(w, "note");
    const QWidget* area = control<QWidget>(w, "note_area");

    std::vector<std::string> seen; // each text the note showed while the sequence ran
    bool pictured = false;
    QTimer watch;
    bool closed = false;
    QObject::connect(&watch, &QTimer::timeout, &w, [&] {
        if (c.closed_first && !closed && control<QLabel>(w, "LFirm")->text() == "Write in Progress...") {
            closed = true;
            w.windowHandle()->close();
        }
        if (!done.isEmpty() || !area->isVisible())
            return;
        const std::string text = note->text().toStdString();
        if (!seen.empty() && seen.back() == text)
            return;
        seen.push_back(text);
        if (!pictured && text.find("try 3 of 5") != std::string::npos) {
            pictured = true;
            // Whole, below the bar, inside the window.
            EXPECT_GT(area->y(), control<QProgressBar>(w, "GPB")->geometry().bottom());
            EXPECT_LE(area->geometry().bottom(), w.height());
            EXPECT_GE(area->height(), note->heightForWidth(area->width()));
            save_screenshot(&w, c.picture);
        }
    });
    w.show();
    watch.start(5);
    ASSERT_TRUE(done.wait(60000));

    const std::string block = "No answer from the device: block at 0x004180, try ";
    std::vector<std::string> tries;
    for (const std::string& text : seen)
        if (text.starts_with(block))
            tries.push_back(text.substr(block.size(), 6));
    EXPECT_EQ(tries, (std::vector<std::string>{"2 of 5", "3 of 5", "4 of 5", "5 of 5"}))
        << ::testing::PrintToString(seen);
    for (const std::string& text : seen) {
        if (!text.starts_with(block))
            continue;
        // One line for the retry, then the close note when the user closed the window.
        const std::size_t end = text.find('\n');
        EXPECT_EQ(end == std::string::npos ? "" : text.substr(end + 1),
                  c.closed_first ? std::string(close_note_text) : std::string())
            << text;
    }
    // The run's end replaces it: the firmware stage failed, as the window says.
    EXPECT_EQ(control<QLabel>(w, "LFirm")->text(), "Error");
    EXPECT_TRUE(note->text().startsWith("Update failed: ")) << note->text().toStdString();
    EXPECT_TRUE(w.isVisible()); // a failure stays in view
}

INSTANTIATE_TEST_SUITE_P(Cases, UpdaterWindowRetry,
                         ::testing::Values(Retrying{"InView", false, "updater-retrying"},
                                           Retrying{"AfterTheUserClosedIt", true, "updater-retrying-closed"}),
                         [](const ::testing::TestParamInfo<Retrying>& info) { return std::string(info.param.name); });

} // namespace
