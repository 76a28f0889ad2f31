/*
 * Turns a finished run into what the window reports: success or not, the cause's sentence from
 * describe_failure, and a next step chosen from what the failure or stop left on the device. When
 * a configuration read-back differed, the project image is read and decoded again so
 * name_configuration_mismatch can list the differing fields, and anything that prevents the naming
 * is added to the cause. summary_note then lays this out as one text with a capped list.
 */
#include "updater/sequence/run_summary.h"

#include "platform/message_text.h"
#include "platform/regular_file.h"
#include "project/bank_image_format.h"
#include "project/section_file.h"
#include "updater/sequence/configuration_mismatch.h"
#include "updater/sequence/failure_cause.h"
#include "updater/transfer/memory_map.h"

#include <optional>
#include <span>

namespace {

// The project image as the run wrote it, decoded; nothing when it cannot be read or decoded again.
std::optional<BankImageContents> project_image(const std::string& path, std::string& why)
{
    // Only these two failures become the text in why; any other exception passes to the caller.
    try {
        const std::string bytes = read_regular_file(path, section_size(Configuration_Section));
        return decode_bank_image(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    } catch (const FileReadError& e) {
        why = e.what();
    } catch (const BankImageDamaged& e) {
        why = path + " is no configuration image: " + e.what();
    }
    return std::nullopt;
}

const char* again = "run the update again";

// Where a write that ended short stopped: the blocks below the address hold the file.
std::string written_up_to(int section, std::uint32_t address)
{
    return "The " + std::string(program_section_name(section)) + " section holds the file up to "
        + address_text(address) + ".";
}

// What a run that was asked to stop leaves on the device.
std::string next_step_after_stop(const AutoUpdate& s)
{
    // The stop is placed in the firmware only while its label says writing or reading; otherwise
    // the project's stage and the configuration section are described.
    const bool in_firmware = s.firmware_code() == StageCode::writing || s.firmware_code() == StageCode::reading;
    const StageCode code = in_firmware ? s.firmware_code() : s.project_code();
    const int section = in_firmware ? Firmware_Section.number : Configuration_Section.number;
    const std::string name = program_section_name(section);
    if (s.transfer_cut() && code == StageCode::writing) {
        const DeviceSession* session = s.session();
        // The section's entry's first value plus the session's done count, or that value alone
        // without a session: 0x004000 with 0x80 done gives 0x004080.
        const std::uint32_t reached
            = program_sections[static_cast<std::size_t>(section)].first + (session ? session->progress().done : 0);
        return "The device holds a partly written " + name
            + " section and will not work until an update succeeds: keep it in boot mode (leave the boot jumper "
              "in) and "
            + again + ". " + written_up_to(section, reached);
    }
    // A cut that came outside writing is reported as a read-back that did not finish.
    if (s.transfer_cut())
        return "The " + name + " section was written but its read-back did not finish, so it is not checked: keep "
            + "the device in boot mode and " + again + ".";
    // Firmware done and project still waiting: the stop fell between the two stages.
    if (s.firmware_code() == StageCode::ok && s.project_code() == StageCode::waiting)
        return std::string("The firmware was written; the project was not. Keep the device in boot mode and ") + again
            + ".";
    // Both stages still waiting or unused: the stop came before any write.
    if (s.firmware_code() == StageCode::waiting || s.firmware_code() == StageCode::not_used)
        if (s.project_code() == StageCode::waiting || s.project_code() == StageCode::not_used)
            return std::string("Nothing was written. Keep the device in boot mode and ") + again + ".";
    return std::string("Keep the device in boot mode and ") + again + ".";
}

std::string next_step_after(const AutoUpdate& s, const RunFailure& f)
{
    // Failures outside the stages keep section -1 and an empty name; the port and marker sentences
    // do not use it.
    const std::string section = f.section >= 0 ? program_section_name(f.section) : "";
    switch (f.kind) {
    case RunFailure::Kind::none: break;
    case RunFailure::Kind::port:
        return std::string("Nothing was written. Choose the port the device is wired to, then ") + again + ".";
    case RunFailure::Kind::marker: return std::string("Nothing was written. Mend the cause, then ") + again + ".";
    case RunFailure::Kind::file_missing:
    case RunFailure::Kind::file_refused:
        // A project file fault after the firmware succeeded gets its own sentence, since the
        // device already holds the new firmware.
        if (f.section == Configuration_Section.number && s.firmware_code() == StageCode::ok)
            return std::string("The firmware was written; the project was not. Mend the project image (\"Update "
                               "Device\" builds it again), then ")
                + again + ".";
        return "The " + section + " was not written. Mend the file, then " + again + ".";
    case RunFailure::Kind::transfer:
        // A cut read-back leaves the section whole but unchecked; a cut write is told with the
        // address it reached.
        if (f.reading)
            return "The " + section + " section was written but its read-back did not finish, so it is not checked: "
                + "check the cable and the port, keep the device in boot mode and " + again + ".";
        return "The device holds a partly written " + section
            + " section and will not work until an update succeeds: keep it in boot mode (leave the boot jumper "
              "in), check the cable and the port, and "
            + again + ". " + written_up_to(f.section, f.address);
    case RunFailure::Kind::mismatch:
        return "The device's " + section + " section does not hold what was written: keep it in boot mode and " + again
            + "; if it differs again, the device's memory may be faulty.";
    }
    // Reached by Kind::none, which breaks out of the switch.
    return std::string("Keep the device in boot mode and ") + again + ".";
}

} // namespace

// Success gives only the closing step; a failure gives the cause, ended with a full stop when it
// lacks one, up to listed differences on indented lines, a count of the rest, and the next step on
// its own line.
std::string summary_note(const RunSummary& summary, std::size_t listed)
{
    if (summary.ok)
        return "Update complete. " + summary.next_step;
    std::string note = "Update failed: ";
    note += printable_text(summary.cause);
    if (!note.ends_with('.'))
        note += '.';
    if (!summary.differences.empty()) {
        note += "\nWhat differs (the project's value -> the device's):";
        for (std::size_t i = 0; i < summary.differences.size() && i < listed; ++i) {
            note += "\n    ";
            note += printable_text(summary.differences[i]);
        }
        // With 12 differences and listed 10, ten lines are shown, then "and 2 more"; listed 0
        // shows only the count.
        if (summary.differences.size() > listed) {
            note += "\n    and ";
            note += std::to_string(summary.differences.size() - listed);
            note += " more (all of them on standard output)";
        }
    }
    note += '\n';
    note += summary.next_step;
    return note;
}

bool stage_not_done(StageCode code) { return code == StageCode::waiting; }

const char* const Closing_Step = "Turn the device off, remove the boot jumper and turn the device on again.";

// A stop is checked before success and failure, so its next step comes from where the run stopped.
std::string next_step(const AutoUpdate& sequence)
{
    if (sequence.stopped_early())
        return next_step_after_stop(sequence);
    if (sequence.succeeded())
        return Closing_Step;
    return next_step_after(sequence, sequence.failure());
}

RunSummary summarise_run(const AutoUpdate& sequence, const UpdateOptions& options, const DeviceSession::Pause& pause)
{
    RunSummary summary;
    if (sequence.succeeded()) {
        summary.ok = true;
        summary.next_step = next_step(sequence);
        return summary;
    }
    const RunFailure& failure = sequence.failure();
    // Only the sentence is kept; the cause code is dropped.
    summary.cause
        = describe_failure(failure, CauseNames{options.Com_Port, options.Firm_File, options.Proj_File}).detail;
    summary.next_step = next_step(sequence);

    if (failure.kind == RunFailure::Kind::mismatch && failure.section == Configuration_Section.number) {
        std::string why;
        const std::optional<BankImageContents> project = project_image(options.Proj_File, why);
        // Without a decoded image the naming is not tried and the reason is added to the cause
        // instead.
        const std::optional<NamedMismatch> named
            = project ? name_configuration_mismatch(sequence, *project, pause, [] { return false; }) : std::nullopt;
        if (!project)
            summary.cause += "; what differs cannot be named: " + why;
        // A named result may carry no difference list and still a remark; each is added on its
        // own.
        if (named) {
            if (named->differences)
                for (const ConfigDifference& d : *named->differences)
                    summary.differences.push_back(d.line());
            if (!named->remark.empty())
                summary.cause += "; " + named->remark;
        }
    }
    return summary;
}
