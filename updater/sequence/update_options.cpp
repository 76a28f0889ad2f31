/*
 * Turns the parsed command line into the window's options, applying the read-back and mode rules,
 * and answers a lone --help or --version and the usage text.
 */
#include "updater/sequence/update_options.h"

#include "project/project_layout.h"
#include "project/updater_command_line.h"

UpdateOptions read_update_options(const std::vector<std::string>& given)
{
    const UpdaterArguments a = read_updater_arguments(given);
    UpdateOptions o;
    o.PCount = a.count;
    o.Com_Port = a.port;
    o.PFirm = a.write_firmware;
    o.PRFirm = a.read_firmware;
    o.PProj = a.write_project;
    o.PRProj = a.read_project;
    // Set on every read, whatever the arguments.
    o.Par_Gen = true;
    o.Firm_File = a.firmware_file;
    // Argument 7 is a folder ending with its separator; the name is joined without one.
    o.Proj_File = a.image_folder + Image_Name;

    // A read-back without its write is ignored.
    if (o.PRFirm && !o.PFirm)
        o.PRFirm = false;
    if (o.PRProj && !o.PProj)
        o.PRProj = false;

    // The count decides first: no arguments is Manual whatever the flags; with arguments but
    // neither write, as in "PORT NO FR NO PR file folder/", the mode is Refused.
    if (o.PCount == 0)
        o.mode = UpdateOptions::Mode::Manual;
    else if (o.PFirm || o.PProj)
        o.mode = UpdateOptions::Mode::Automatic;
    else
        o.mode = UpdateOptions::Mode::Refused;
    return o;
}

InfoRequest info_request(const std::vector<std::string>& args)
{
    // With any other count, even "--help" among other arguments gives none and the arguments go on
    // to read_update_options.
    if (args.size() != 1)
        return InfoRequest::none;
    if (args[0] == "--help" || args[0] == "-h")
        return InfoRequest::help;
    if (args[0] == "--version")
        return InfoRequest::version;
    return InfoRequest::none;
}

const char* updater_usage()
{
    // Only printed text: a change to the arguments read_updater_arguments accepts must also be
    // made here.
    return "Usage: Ser_73914_Update PORT FW|NO FR|NO PW|NO PR|NO FIRMWARE_FILE PROJECT_BIN_FOLDER/\n"
           "  or:  Ser_73914_Update\n"
           "  or:  Ser_73914_Update --help | --version\n"
           "\n"
           "Updates a KX73914 in boot mode over the serial line PORT (e.g. /dev/ttyUSB0; on\n"
           "Windows \\\\.\\COM3) at 115200 bit/s: checks the device marker, writes\n"
           "FIRMWARE_FILE (FW) and reads it back (FR), writes PROJECT_BIN_FOLDER/bank.bin (PW)\n"
           "and reads it back (PR). Keywords may be in any letter case; anything else means\n"
           "no. The configuration tool's \"Update Device\" wizard starts it with these\n"
           "arguments. Without arguments it shows an empty panel (manual mode) until it is\n"
           "closed.\n"
           "\n"
           "The window shows each stage; standard output gets a line per change, e.g.\n"
           "\"FIRMWARE : OK\", and last \"RESULT : OK\" or \"RESULT : FAILED\". The exit code\n"
           "is 0 whatever the outcome. SIGTERM, SIGINT and SIGHUP (on Windows a close request,\n"
           "as taskkill sends, or Ctrl-C in the console it was started from) close the window;\n"
           "an update under way runs to its end first.\n"
           "\n"
           "On Linux serial ports belong to the group dialout: without it the port does not\n"
           "open and the window shows \"Device Not Found\". Join it once with\n"
           "  sudo usermod -aG dialout \"$USER\"\n"
           "and log in again.\n";
}
