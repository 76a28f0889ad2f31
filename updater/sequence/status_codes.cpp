#include "status_codes.h"

using namespace status_colour;

namespace {

const StatusLook unknown{"Error", grey};

// The codes the firmware and project stages share.
bool stage_status(int code, StatusLook& look)
{
    switch (code) {
    case 0: look = {"Not Used", grey}; return true;
    case 1: look = {"Waiting...", black}; return true;
    case 2: look = {"OK", lime}; return true;
    case 3: look = {"Write in Progress...", green}; return true;
    case 4: look = {"Read in Progress...", blue}; return true;
    case 5: look = {"Error", red}; return true;
    case 6: look = {"Error After Read", red}; return true;
    default: return false;
    }
}

} // namespace

StatusLook init_status(int code)
{
    switch (code) {
    case 0: return {"Waiting...", black};
    case 1: return {"OK", lime};
    case 2: return {"Device Not Found", red};
    case 3: return {"PROTECTION", red};
    default: return unknown;
    }
}

StatusLook firmware_status(int code)
{
    StatusLook look;
    if (stage_status(code, look))
        return look;
    switch (code) {
    case 7: return {"File Firmware not found", red};
    case 8: return {"PROTECTION", red};
    default: return unknown;
    }
}

StatusLook project_status(int code)
{
    StatusLook look;
    if (stage_status(code, look))
        return look;
    switch (code) {
    case 7: return {"File Project not found", red};
    case 9: return {"PROTECTION", red};
    default: return unknown;
    }
}
