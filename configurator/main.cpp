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
#include "tool_arguments.h"
#include "version.h"
#include "workspace.h"

#include <QApplication>

#include <cstdlib>
#include <iostream>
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
    if (answered_without_window(read_tool_arguments(std::vector<std::string>(argv + 1, argv + argc))))
        return 0;

    QApplication app(argc, argv);
    QApplication::setApplicationName("BrevoltC2Ser");

    // Read again once Qt has taken its own options (-platform, -style, ...) out.
    const ToolArguments arguments = read_tool_arguments(std::vector<std::string>(argv + 1, argv + argc));
    if (arguments.action == ToolArguments::Action::wrong) {
        std::cerr << "BrevoltC2Ser: " << arguments.error << '\n' << tool_usage();
        return 2;
    }

    Workspace ws;
    QtMessages messages;

    // The main window first: its creation runs the start-up. Then every dialog, once.
    TFVozareraFirmWare FVozareraFirmWare(ws, messages,
                                         arguments.program_folder.empty() ? executable_dir() : arguments.program_folder);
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
