#include "workspace.h"

void Workspace::Set_Files()
{
    ParGen_File = Proj_Dir + "/ParGen.xml";
    RPDOs_File = Proj_Dir + "/RPDOs.xml";
    TPDOs_File = Proj_Dir + "/TPDOs.xml";
}
