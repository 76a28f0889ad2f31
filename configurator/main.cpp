#include "configurator/ui/TFAbout.h"
#include "configurator/ui/TFBootSer.h"
#include "configurator/ui/TFNew_Project.h"
#include "configurator/ui/TFOpenConf.h"
#include "configurator/ui/TFParGen.h"
#include "configurator/ui/TFRPdoMB.h"
#include "configurator/ui/TFTPdoMB.h"
#include "configurator/ui/TFVozareraFirmWare.h"
#include "configurator/ui/editor_dialog.h"
#include "configurator/workspace/program_folder.h"
#include "configurator/workspace/tool_arguments.h"
#include "configurator/workspace/workspace.h"
#include "platform/program_start.h"
#include "platform/ui/application_arguments.h"
#include "platform/ui/qt_messages.h"
#include "platform/ui/stop_signals.h"
#include "platform/version.h"

#include <QApplication>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Help and version need no display: answered before the application starts.
bool answered_without_window(const ToolArguments& arguments)
{
    switch (arguments.action) {
    case ToolArguments::Action::help: std::cout << tool_usage(); return true;
    case ToolArguments::Action::version: std::cout << "BrevoltC2Ser " << brevolt_version << '\n'; return true;
    default: return false;
    }
}

} // namespace

int main(int argc, char** argv)
{
    ignore_file_size_signal(); // Brevolt.xml and bank.bin are written at the user's word
    prepare_standard_streams();
    if (answered_without_window(read_tool_arguments(program_arguments(argc, argv))))
        return 0;

    // Before any thread exists, so that every thread leaves the stop signals to the watcher.
    StopSignals::block();

    QApplication app(argc, argv);
    QApplication::setApplicationName("BrevoltC2Ser");

    // Read again once Qt has taken its own options (-platform, -style, ...) out.
    const ToolArguments arguments = read_tool_arguments(application_arguments(argc, argv));
    if (arguments.action == ToolArguments::Action::wrong) {
        std::cerr << "BrevoltC2Ser: " << arguments.error << '\n' << tool_usage();
        return 2;
    }

    QtMessages messages;

    // SIGTERM, SIGINT and SIGHUP (kill, the end of the desktop session) close the tool as its
    // close box does, so the settings file still remembers the last project, whatever box is open.
    bool stop_requested = false;
    std::unique_ptr<StopSignals> stop_signals;
    try {
        stop_signals = std::make_unique<StopSignals>([&](int) {
            stop_requested = true;
            EditorDialog::set_tool_ending(true); // an open editor must not hold the tool with a question
            messages.set_unattended(); // nor a box the closing shows
            // Ends every loop now running, an open box's own included. The start-up box runs
            // before the application's loop, which would not hear of a request made meanwhile.
            QCoreApplication::exit(0);
            QApplication::closeAllWindows();
        });
    } catch (const std::exception& e) {
        // Better ended at once by a signal than not at all.
        StopSignals::unblock();
        std::cerr << "BrevoltC2Ser: stop signals keep their default action: " << e.what() << std::endl;
    }

    Workspace ws;
    const ProgramFolder folder = choose_program_folder(arguments);
    if (!folder.problem.empty()) {
        messages.error(folder.problem);
        return 1;
    }
    ws.Updater_Dir = folder.updater_dir;

    // The main window first: its creation runs the start-up. Then every dialog, once.
    TFVozareraFirmWare FVozareraFirmWare(ws, messages, folder.App_Dir);
    messages.set_parent(&FVozareraFirmWare);
    TFNew_Project FNew_Project(ws, messages, &FVozareraFirmWare);
    TFOpenConf FOpenConf(ws, &FVozareraFirmWare);
    TFAbout FAbout(messages, &FVozareraFirmWare);
    TFParGen FParGen(ws, messages, &FVozareraFirmWare);
    TFRPdoMB FRPdoMB(ws, messages, &FVozareraFirmWare);
    TFTPdoMB FTPdoMB(ws, messages, &FVozareraFirmWare);
    // Ports beyond the kernel's, e.g. the simulated converter that scripts/run starts.
    PortFolders ports;
    if (const char* extra = std::getenv("BREVOLT_EXTRA_PORTS"))
        ports.extra = parse_extra_ports(extra);
    TFBootSer FBootSer(ws, messages, &FVozareraFirmWare, ports);

    FVozareraFirmWare.set_dialogs({&FNew_Project, &FOpenConf, &FAbout, &FParGen, &FRPdoMB, &FTPdoMB, &FBootSer});
    FVozareraFirmWare.show(); // runs the start-up box, if there is one
    if (stop_requested)
        return 0; // already closed
    return QApplication::exec();
}
