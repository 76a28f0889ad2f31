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
#include "workspace.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("BrevoltC2Ser");

    Workspace ws;
    QtMessages messages;

    // The main window first: its creation runs the start-up. Then every dialog, once.
    TFVozareraFirmWare FVozareraFirmWare(ws, messages, executable_dir());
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

    FVozareraFirmWare.set_dialogs(
        {&FNew_Project, &FOpenConf, &FAbout, &FParGen, &FRPdoMB, &FTPdoMB, &FBootSer});
    FVozareraFirmWare.show();
    return QApplication::exec();
}
