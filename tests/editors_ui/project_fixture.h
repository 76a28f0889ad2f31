#pragma once

#include "configurator/workspace/workspace.h"
#include "tests/support/find_control.h"
#include "tests/support/recording_messages.h"
#include "tests/support/temp_dir.h"

#include <QWidget>

#include <gtest/gtest.h>

// A current project in a fresh folder, and message boxes that tests answer.
class ProjectFixture : public testing::Test {
protected:
    TempDir dir;
    Workspace ws;
    RecordingMessages messages;

    ProjectFixture()
    {
        ws.Proj_Name = "Line3";
        ws.Proj_Dir = dir.path();
        ws.Set_Files();
    }
};
