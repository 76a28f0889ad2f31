/*
 * Maps each label's numeric code to the text and colour it shows; the firmware and project labels
 * share the texts for codes 0 to 6 and differ only in the file and protection texts, and a code
 * outside a label's table becomes a grey "Error".
 */
#include "updater/sequence/status_codes.h"

using namespace status_colour;

namespace {

const StatusLook unknown{"Error", grey};

// The codes the firmware and project stages share.
bool stage_status(StageCode code, StatusLook& look)
{
    // False for 7 and above leaves look untouched and lets the caller's own switch name its file
    // and protection codes.
    switch (code) {
    case StageCode::not_used: look = {"Not Used", grey}; return true;
    case StageCode::waiting: look = {"Waiting...", black}; return true;
    case StageCode::ok: look = {"OK", lime}; return true;
    case StageCode::writing: look = {"Write in Progress...", green}; return true;
    case StageCode::reading: look = {"Read in Progress...", blue}; return true;
    case StageCode::error: look = {"Error", red}; return true;
    case StageCode::error_after_read: look = {"Error After Read", red}; return true;
    default: return false;
    }
}

} // namespace

StatusLook not_done_status() { return {"Not done", status_colour::grey}; }

StatusLook init_status(InitCode code)
{
    switch (code) {
    case InitCode::waiting: return {"Waiting...", black};
    case InitCode::ok: return {"OK", lime};
    case InitCode::device_not_found: return {"Device Not Found", red};
    case InitCode::protection: return {"PROTECTION", red};
    default: return unknown;
    }
}

StatusLook firmware_status(StageCode code)
{
    StatusLook look;
    if (stage_status(code, look))
        return look;
    switch (code) {
    case StageCode::file_not_found: return {"File Firmware not found", red};
    case StageCode::firmware_protection: return {"PROTECTION", red};
    // 9, the project's protection code, also falls here: each label shows PROTECTION only for its
    // own code.
    default: return unknown;
    }
}

StatusLook project_status(StageCode code)
{
    StatusLook look;
    if (stage_status(code, look))
        return look;
    switch (code) {
    case StageCode::file_not_found: return {"File Project not found", red};
    case StageCode::project_protection: return {"PROTECTION", red};
    default: return unknown;
    }
}
