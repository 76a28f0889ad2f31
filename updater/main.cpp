#include "platform/message_text.h"
#include "platform/program_start.h"
#include "platform/ui/application_arguments.h"
#include "platform/ui/qt_messages.h"
#include "platform/ui/stop_signals.h"
#include "platform/version.h"
#include "updater/sequence/auto_update.h"
#include "updater/sequence/status_lines.h"
#include "updater/sequence/update_options.h"
#include "updater/ui/TFUpdate.h"
#include "updater/ui/window_picture.h"

#include <QApplication>
#include <QPointer>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    // Before any thread exists, so that every thread leaves the stop signals to the watcher.
    StopSignals::block();
    // A reader of the status lines that goes away must not end an update half-way: a failed
    // write is noticed by the status lines instead.
    prepare_standard_streams();
    // Status lines into a file of limited size end as a closed reader's do.
    ignore_file_size_signal();

    switch (info_request(program_arguments(argc, argv))) {
    case InfoRequest::help: std::cout << updater_usage(); return 0;
    case InfoRequest::version: std::cout << "Ser_73914_Update " << brevolt_version << '\n'; return 0;
    case InfoRequest::none: break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName("Ser_73914_Update");

    // SIGTERM, SIGINT and SIGHUP close the windows at once: the program then ends normally,
    // after a running update sequence has returned. (The close box, during an update, keeps the
    // window in view until then.)
    QPointer<TFUpdate> window;
    std::unique_ptr<StopSignals> stop_signals;
    try {
        stop_signals = std::make_unique<StopSignals>([&window](int) {
            if (window)
                window->close_at_once();
            QApplication::closeAllWindows();
        });
    } catch (const std::exception& e) {
        // Better ended at once by a signal than not at all.
        StopSignals::unblock();
        std::cerr << "Ser_73914_Update: stop signals keep their default action: " << e.what() << std::endl;
    }

    // Taken after Qt has removed its own options.
    const UpdateOptions options = read_update_options(application_arguments(argc, argv));

    if (options.mode == UpdateOptions::Mode::Refused) {
        QtMessages messages;
        messages.error(no_update_message);
        return 0;
    }

    StatusLines lines(std::cout);
    TFUpdate FUpdate(options, options.mode == UpdateOptions::Mode::Automatic ? &lines : nullptr);
    window = &FUpdate;
    // The labels show which stage failed; why (the port's or the file's reason) goes beside the
    // status lines, for the technician's terminal and for scripts.
    QObject::connect(&FUpdate, &TFUpdate::finished, [&FUpdate] {
        if (const auto& summary = FUpdate.summary(); summary && !summary->ok)
            std::cerr << "Ser_73914_Update: " << printable_text(summary->cause) << std::endl;
    });
    if (const char* picture = std::getenv("SER_73914_SCREENSHOT"); picture && *picture)
        save_picture_when_finished(FUpdate, picture, std::cerr);
    FUpdate.show();
    QApplication::exec();
    // The outcome is on the window and in the status lines; the exit code is always 0.
    return 0;
}
