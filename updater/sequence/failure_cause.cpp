/*
 * Turns a RunFailure into a FailureCause: a cause category plus a sentence naming the port, the
 * file, the section and the address or marker involved. describe_failure dispatches on the
 * failure's kind. Marker and transfer failures are then sorted by the link's failure, and
 * mismatches by the bytes compared. Port failures take their wording from the platform's port
 * description.
 */
#include "updater/sequence/failure_cause.h"

#include "platform/error_text.h"
#include "platform/port_problem.h"
#include "project/project_layout.h"
#include "project/section_file.h"
#include "updater/sequence/device_session.h"

#include <cstdio>

namespace {

std::string hex(std::uint32_t value, int digits)
{
    char text[16];
    // The value is padded with zeros to at least that many hex digits after 0x, so hex(5, 2) gives
    // "0x05". Sixteen chars hold the widest use: 0x, eight digits and the terminator.
    std::snprintf(text, sizeof text, "0x%0*X", digits, static_cast<unsigned>(value));
    return text;
}

std::string file_of(const RunFailure& f, const CauseNames& n)
{
    // Any section other than the firmware's is named as the project image.
    return f.section == Firmware_Section.number ? "the firmware file " + n.firmware_file
                                                : "the project image " + n.image_file;
}

// An error of 0 means the system gave no reason, so no error text is looked up.
std::string reason(int error) { return error ? error_text(error) : "no reason given by the system"; }

FailureCause marker_cause(const RunFailure& f, const CauseNames& n)
{
    switch (f.link) {
    // A link failure of none leaves the switch for the marker judgement below: the read was
    // answered, so the marker itself refused writing.
    case BootLink::Failure::none: break;
    case BootLink::Failure::silence:
        // A late answer that look_for_late_answer found is kept apart from a silent device,
        // because the delay lies on the way rather than in the device.
        if (f.answered_late)
            return {Cause::late_answer,
                    "the device on " + n.port + " answered the marker read, but later than the "
                        + std::to_string(BootLink::answer_bound.count())
                        + " ms the updater waits for a data answer: the marker check and every block read back "
                          "in an update would fail the same way. A converter in boot mode answers within some "
                          "25 ms; something on the way holds its answers back"};
        return {Cause::no_answer,
                "the device on " + n.port
                    + " did not answer the marker read: check that it is powered, in boot mode (the BOOT "
                      "led blinks quickly) and wired to this port"};
    case BootLink::Failure::garbled:
    case BootLink::Failure::refused:
        return {Cause::bad_answer,
                "the device on " + n.port
                    + " answered the marker read with a damaged frame (short, or a wrong checksum): check "
                      "the cable and that nothing else talks on the line"};
    case BootLink::Failure::port:
        return {Cause::port_lost, "the line to " + n.port + " failed during the marker read: " + reason(f.error)};
    }
    // A marker of 0 is called cleared memory; any other refused value is called blank or
    // read-protected.
    return {Cause::protected_memory,
            "the device on " + n.port + " holds the marker " + marker_text(f.marker)
                + (f.marker == 0 ? " (cleared memory)" : " (blank or read-protected memory)")
                + ", which does not allow writing: nothing was written"};
}

FailureCause transfer_cause(const RunFailure& f, const CauseNames& n)
{
    // This phrase is shared by each case; for example, a write that stopped at 0x1200 reads
    // "writing the … section, at 0x001200".
    const std::string what = std::string(f.reading ? "reading back" : "writing") + " the "
        + program_section_name(f.section) + " section, at " + address_text(f.address);
    switch (f.link) {
    // A transfer that ended short with no recorded link failure counts as a device that stopped
    // answering.
    case BootLink::Failure::none:
    case BootLink::Failure::silence:
        return {Cause::no_answer,
                "the device on " + n.port + " stopped answering while " + what + " ("
                    + std::to_string(DeviceSession::block_tries()) + " tries of the block)"};
    case BootLink::Failure::garbled:
        return {Cause::bad_answer,
                "the device on " + n.port + " gave damaged answers (short, or a wrong checksum) while " + what + " ("
                    + std::to_string(DeviceSession::block_tries()) + " tries of the block)"};
    case BootLink::Failure::refused:
        return {Cause::block_refused,
                "the device on " + n.port + " refused the block while " + what + " ("
                    + std::to_string(DeviceSession::block_tries()) + " tries)"};
    case BootLink::Failure::port:
        return {Cause::port_lost,
                "the line to " + n.port + " failed while " + what + ": " + reason(f.error)
                    + " (was the device or its adapter unplugged?)"};
    }
    return {};
}

FailureCause mismatch_cause(const RunFailure& f, const CauseNames& n)
{
    std::string detail = "the " + std::string(program_section_name(f.section)) + " section read back from " + n.port
        + " differs from " + file_of(f, n) + " at " + address_text(f.address) + " (byte " + std::to_string(f.offset)
        + " of the file): ";
    // A negative device byte marks a read-back that ended before this offset, so there is no pair
    // of bytes to show.
    if (f.device_byte < 0)
        detail += "the read-back ended there";
    else
        detail += "the device holds " + hex(static_cast<std::uint32_t>(f.device_byte), 2) + ", the file "
            + hex(static_cast<std::uint32_t>(f.file_byte), 2);
    // The count is added only when the file's length is known: 3 of 512 gives " (3 of the file's
    // 512 bytes differ)", and 1 of 1 gives "1 byte differs".
    if (f.length > 0) {
        detail += " (";
        detail += std::to_string(f.differing);
        detail += " of the file's ";
        detail += std::to_string(f.length);
        detail += f.length == 1 ? " byte" : " bytes";
        detail += f.differing == 1 ? " differs)" : " differ)";
    }
    return {Cause::mismatch, detail};
}

} // namespace

// Addresses print as six hex digits (0x001200), and markers below as eight.
std::string address_text(std::uint32_t address) { return hex(address, 6); }

std::string marker_text(std::uint32_t marker) { return hex(marker, 8); }

FailureCause describe_failure(const RunFailure& f, const CauseNames& n)
{
    switch (f.kind) {
    case RunFailure::Kind::none: return {};
    case RunFailure::Kind::port: {
        const PortProblem problem = describe_open_failure(n.port, f.error);
        return {problem.cause, problem.detail};
    }
    case RunFailure::Kind::marker: return marker_cause(f, n);
    case RunFailure::Kind::file_missing:
        return {Cause::file_unusable, file_of(f, n) + " was not there when its stage began"};
    case RunFailure::Kind::file_refused:
        // A file problem, when one was recorded, replaces the general list of reasons.
        if (!f.file_problem.empty())
            return {Cause::file_unusable, file_of(f, n) + " could not be taken: it " + f.file_problem};
        return {Cause::file_unusable,
                file_of(f, n)
                    + " could not be taken: it is not a readable regular file, is empty, or is larger than the "
                    + program_section_name(f.section) + " section"};
    case RunFailure::Kind::transfer: return transfer_cause(f, n);
    case RunFailure::Kind::mismatch: return mismatch_cause(f, n);
    }
    return {};
}
