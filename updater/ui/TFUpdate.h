#pragma once

#include "updater/sequence/run_summary.h"
#include "updater/sequence/sequence_view.h"
#include "updater/sequence/update_options.h"

#include <QWidget>

#include <memory>
#include <optional>

class AutoUpdate;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QScrollArea;
class QTimer;
class StatusLines;

// What the window says when the user closes it while the update runs.
inline constexpr const char* close_note_text
    = "The update is still running: this window closes when it has finished. Do not turn the device off.";

// How many differing fields the window lists; standard output has them all.
inline constexpr std::size_t listed_differences = 8;

// "UP73914 Serial Update": in automatic mode the three status labels and the progress of the
// update, and at its end what happened and what to do next; without arguments an empty service
// panel.
class TFUpdate : public QWidget, public SequenceView {
    Q_OBJECT
public:
    // status_lines: where the status lines go in automatic mode (none when null).
    explicit TFUpdate(const UpdateOptions& options, StatusLines* status_lines = nullptr, QWidget* parent = nullptr);
    ~TFUpdate() override;

    const UpdateOptions& options() const { return options_; }

    // Closes the window now, even while the update runs: the sequence then finishes out of
    // sight and the program ends after it. What a stop signal asks; any other close during the
    // update keeps the window in view until the update has finished.
    void close_at_once();
    AutoUpdate* sequence() const { return sequence_.get(); }
    // What the window says of the finished run; nothing before the end.
    const std::optional<RunSummary>& summary() const { return summary_; }

    // SequenceView
    void show_status(const StatusLook& init, const StatusLook& firmware, const StatusLook& project) override;
    void set_progress(int percent) override;
    void show_retry(const std::string& note) override;
    void set_port_box(const std::string& text) override;
    void start_transfer_timer() override;
    void stop_transfer_timer() override;
    bool transfer_timer_running() const override;
    void process_events() override;

signals:
    // The automatic sequence has returned; the final texts stay on the window. A window the
    // user asked to close closes after this when the update succeeded; after a failure it stays
    // and says so.
    void finished();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void T_Avvio_AutoTimer();
    // The run is over: stages that never ran say so, what differs is named, and the note says
    // what happened and what to do next.
    void end_of_run();
    // Shows the note below the progress bar; the window grows to hold it, within its screen
    // (the note scrolls beyond that).
    void show_note(const std::string& text);
    // While the sequence runs: the block being tried again, and why the window does not close
    // yet; nothing when neither applies.
    void show_running_note();

    UpdateOptions options_;
    StatusLines* lines_;
    std::unique_ptr<AutoUpdate> sequence_;
    std::optional<RunSummary> summary_;
    bool running_ = false;
    bool centred_ = false;
    // The user asked to close the window while the sequence ran.
    bool close_asked_ = false;
    bool close_at_once_ = false;
    std::string retry_note_; // the block being tried again, while one is

    QFrame* Panel_Auto;
    QLabel* Label4;
    QLabel* LInit;
    QLabel* Label6;
    QLabel* LFirm;
    QLabel* Label8;
    QLabel* LProj;
    QProgressBar* GPB;
    QLabel* StaticText1;
    QScrollArea* note_area_;
    QLabel* note_;
    QFrame* Panel_Button;
    QComboBox* CB_ComPort;
    QTimer* T_Avvio_Auto;
    QTimer* T_Auto;
};
