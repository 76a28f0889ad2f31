#pragma once

#include "configurator/ui/TFAbout.h"
#include "configurator/ui/TFNew_Project.h"
#include "configurator/ui/TFOpenConf.h"
#include "configurator/ui/TFParGen.h"
#include "configurator/ui/TFRPdoMB.h"
#include "configurator/ui/TFTPdoMB.h"
#include "configurator/ui/TFVozareraFirmWare.h"
#include "configurator/workspace/workspace.h"
#include "tests/support/recording_messages.h"
#include "tests/support/temp_dir.h"

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

// The tool's windows over a fresh program folder, as the program creates them.
class ToolFixture {
public:
    ToolFixture() { start(); }

    // Starts the tool again over the same folder, as the next run of the program would.
    void start()
    {
        tpdo.reset();
        rpdo.reset();
        par_gen.reset();
        about.reset();
        open_conf.reset();
        new_project.reset();
        main.reset();
        ws = Workspace{};
        main = std::make_unique<TFVozareraFirmWare>(ws, messages, dir.path());
        new_project = std::make_unique<TFNew_Project>(ws, messages, main.get());
        open_conf = std::make_unique<TFOpenConf>(ws, main.get());
        about = std::make_unique<TFAbout>(messages, main.get());
        par_gen = std::make_unique<TFParGen>(ws, messages, main.get());
        rpdo = std::make_unique<TFRPdoMB>(ws, messages, main.get());
        tpdo = std::make_unique<TFTPdoMB>(ws, messages, main.get());
        main->set_dialogs({new_project.get(), open_conf.get(), about.get(), par_gen.get(), rpdo.get(), tpdo.get()});
    }

    // Runs `inside` once the modal dialog is up; whatever leaves it open is cancelled.
    static void while_modal(QDialog* dialog, std::function<void()> inside)
    {
        QTimer::singleShot(0, dialog, [dialog, inside] {
            inside();
            if (dialog->isVisible())
                dialog->reject();
        });
    }

    TempDir dir;
    Workspace ws;
    RecordingMessages messages;
    std::unique_ptr<TFVozareraFirmWare> main;
    std::unique_ptr<TFNew_Project> new_project;
    std::unique_ptr<TFOpenConf> open_conf;
    std::unique_ptr<TFAbout> about;
    std::unique_ptr<TFParGen> par_gen;
    std::unique_ptr<TFRPdoMB> rpdo;
    std::unique_ptr<TFTPdoMB> tpdo;
};
