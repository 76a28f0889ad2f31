#pragma once

#include "updater/sequence/sequence_view.h"
#include "updater/sequence/update_options.h"

#include <QWidget>

#include <memory>

class AutoUpdate;
class QComboBox;
class QFrame;
class QLabel;
class QProgressBar;
class QTimer;
class StatusLines;

// "UP73914 Serial Update": in automatic mode the three status labels and the progress of the
// update; without arguments an empty service panel.
class TFUpdate : public QWidget, public SequenceView {
    Q_OBJECT
public:
    // status_lines: where the status lines go in automatic mode (none when null).
    explicit TFUpdate(const UpdateOptions& options, StatusLines* status_lines = nullptr, QWidget* parent = nullptr);
    ~TFUpdate() override;

    const UpdateOptions& options() const { return options_; }
    AutoUpdate* sequence() const { return sequence_.get(); }
    bool sequence_finished() const { return finished_; }

    // SequenceView
    void show_status(const StatusLook& init, const StatusLook& firmware, const StatusLook& project) override;
    void set_progress(int percent) override;
    void set_port_box(const std::string& text) override;
    std::string port_box() const override;
    void start_transfer_timer() override;
    void stop_transfer_timer() override;
    bool transfer_timer_running() const override;
    void process_events() override;

signals:
    // The automatic sequence has returned; the final texts stay on the window.
    void finished();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormCreate();
    void T_Avvio_AutoTimer();

    UpdateOptions options_;
    std::unique_ptr<AutoUpdate> sequence_;
    bool finished_ = false;
    bool centred_ = false;

    QFrame* Panel_Auto;
    QLabel* Label4;
    QLabel* LInit;
    QLabel* Label6;
    QLabel* LFirm;
    QLabel* Label8;
    QLabel* LProj;
    QProgressBar* GPB;
    QLabel* StaticText1;
    QFrame* Panel_Button;
    QComboBox* CB_ComPort;
    QTimer* T_Avvio_Auto;
    QTimer* T_Auto;
};
