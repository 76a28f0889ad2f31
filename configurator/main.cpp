#include "TFAbout.h"
#include "TFBootSer.h"
#include "TFNew_Project.h"
#include "TFOpenConf.h"
#include "TFParGen.h"
#include "TFRPdoMB.h"
#include "TFTPdoMB.h"
#include "TFVozareraFirmWare.h"
#include "app_dir.h"
#include "qt_messages.h"
#include "stop_signals.h"
#include "workspace.h"

#include <QApplication>

#include <exception>
#include <iostream>
#include <memory>

int main(int argc, char** argv)
{
    // Before any thread exists, so that every thread leaves the stop signals to the watcher.
    StopSignals::block();

    QApplication app(argc, argv);
    QApplication::setApplicationName("BrevoltC2Ser");

    // SIGTERM, SIGINT and SIGHUP (kill, the end of the desktop session) close the tool as its
    // close box does, so the settings file still remembers the last project.
    std::unique_ptr<StopSignals> stop_signals;
    try {
        stop_signals = std::make_unique<StopSignals>([](int) { QApplication::closeAllWindows(); });
    } catch (const std::exception& e) {
        // Better ended at once by a signal than not at all.
        StopSignals::unblock();
        std::cerr << "BrevoltC2Ser: stop signals keep their default action: " << e.what() << std::endl;
    }

    Workspace ws;
    QtMessages messages;

    // The main window first: its creation runs the start-up. Then every dialog, once.
    TFVozareraFirmWare FVozareraFirmWare(ws, messages, executable_dir());
    messages.set_parent(&FVozareraFirmWare);
    TFNew_Project FNew_Project(ws, messages, &FVozareraFirmWare);
    TFOpenConf FOpenConf(ws, &FVozareraFirmWare);
    TFAbout FAbout(&FVozareraFirmWare);
    TFParGen FParGen(ws, messages, &FVozareraFirmWare);
    TFRPdoMB FRPdoMB(ws, messages, &FVozareraFirmWare);
    TFTPdoMB FTPdoMB(ws, messages, &FVozareraFirmWare);
    TFBootSer FBootSer(ws, messages, &FVozareraFirmWare);

    FVozareraFirmWare.set_dialogs(
        {&FNew_Project, &FOpenConf, &FAbout, &FParGen, &FRPdoMB, &FTPdoMB, &FBootSer});
    FVozareraFirmWare.show();
    return QApplication::exec();
}
