/*
 * Turns a finished update run into named differences between the project's configuration and the
 * device's. Both functions decode the device's image through the run's session with
 * read_device_image, then compare it with compare_configurations, with the project as the first
 * side. name_configuration_mismatch starts from the differing read-back that the run kept.
 * name_parameters_left_on_device reads the section afresh after a run that succeeded. A remark
 * carries what the differences cannot say.
 */
#include "updater/sequence/configuration_mismatch.h"

#include "project/project_layout.h"
#include "updater/sequence/auto_update.h"
#include "updater/sequence/failure_cause.h"

std::optional<NamedMismatch> name_configuration_mismatch(const AutoUpdate& sequence, const BankImageContents& project,
                                                         const DeviceSession::Pause& pause,
                                                         const std::function<bool()>& stop_asked)
{
    // Only a mismatch in the configuration section qualifies; a firmware mismatch, any other
    // failure, or a run without a session yields nothing.
    const RunFailure& failure = sequence.failure();
    if (failure.kind != RunFailure::Kind::mismatch || failure.section != Configuration_Section.number
        || !sequence.session())
        return std::nullopt;

    NamedMismatch named;
    DeviceSession& session = *sequence.session();
    std::optional<DeviceImage> device;
    try {
        const std::vector<std::uint8_t>& back = sequence.differing_readback();
        // The read-back serves as the section's start, so the device is read again only when the
        // read-back is shorter than a header or than the image's reach.
        device = read_device_image(session, pause, stop_asked, std::string(back.begin(), back.end()));
    } catch (const BankImageDamaged& e) {
        named.remark = std::string("the device's configuration section holds no image (") + e.what()
            + "), so what differs cannot be named";
        return named;
    }
    // No image and no throw means a read ended short or was stopped; interrupted() tells which,
    // and otherwise the session's failure is described with only the port known.
    if (!device) {
        named.remark = session.interrupted()
            ? std::string("what differs was not named: the run was asked to stop")
            : "what differs cannot be named: reading the rest of the device's image failed ("
                + describe_failure(session.failure(), {session.port(), {}, {}}).detail + ")";
        return named;
    }

    // Where the project has a parameter block and the device a block of the same tables that
    // holds a value no editor shows, that value is what differs: the block is compared as it is.
    if (project.params && !device->contents.params && device->untaken_params) {
        // Moving the untaken block into the contents lets compare_configurations show its values;
        // the notes are cleared so the remark does not also report it as not taken.
        device->contents.params = device->untaken_params;
        device->notes.clear();
    }
    named.differences
        = compare_configurations(ConfigSide{project, std::nullopt, std::nullopt},
                                 ConfigSide{device->contents, std::nullopt, std::nullopt}, Project_And_Device);
    // An empty list is still a named result; the remark then places the difference outside the
    // fields the editors show.
    if (named.differences->empty())
        named.remark = "the fields the editors show agree; the bytes differ elsewhere";
    for (const std::string& note : device->notes)
        named.remark += (named.remark.empty() ? "" : "; ") + std::string("on the device, ") + note;
    return named;
}

std::optional<NamedMismatch> name_parameters_left_on_device(const AutoUpdate& sequence,
                                                            const BankImageContents& project,
                                                            const DeviceSession::Pause& pause,
                                                            const std::function<bool()>& stop_asked)
{
    // A project with its own block, a run that failed, or a run with no session yields nothing.
    if (project.params || !sequence.succeeded() || !sequence.session())
        return std::nullopt;
    std::optional<DeviceImage> device;
    try {
        device = read_device_image(*sequence.session(), pause, stop_asked, {});
    } catch (const BankImageDamaged&) {
        return std::nullopt; // the project's image read back as it is: the header is the project's
    }
    // Nothing is named when a read ended short or the device's image holds no parameter block.
    if (!device || !device->contents.params)
        return std::nullopt;
    NamedMismatch named;
    named.differences
        = compare_configurations(ConfigSide{project, std::nullopt, std::nullopt},
                                 ConfigSide{device->contents, std::nullopt, std::nullopt}, Project_And_Device);
    named.remark = "after the project's image, which read back as written, the device holds communication "
                   "parameters that the project has none of (it has no ParGen.xml): the converter takes those. "
                   "Save the parameters in the project (Set Communication) and update it again";
    return named;
}
