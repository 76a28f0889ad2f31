#pragma once

// Sets up Qt's offscreen platform for a test program, before its QApplication exists: windows
// drawn in memory, with fonts to draw with. The settings are made inside the process, since
// wine, which runs the Windows test programs, hands them no QT_ variable.
//   platform: the QT_QPA_PLATFORM value ("offscreen", "offscreen:configfile=...")
//   keep_callers: a QT_QPA_PLATFORM the caller set wins (on Linux)
void use_offscreen_platform(const char* platform = "offscreen", bool keep_callers = true);
