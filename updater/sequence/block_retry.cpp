/*
 * Builds the line shown under the bar while a block is retried: why the last try failed, the
 * block's address, the try count and the local time of the first failed try.
 */
#include "updater/sequence/block_retry.h"

#include "platform/local_time.h"
#include "updater/sequence/failure_cause.h"

namespace {

const char* what_came(BootLink::Failure why)
{
    switch (why) {
    case BootLink::Failure::garbled: return "A garbled answer from the device";
    case BootLink::Failure::refused: return "The device refused the block";
    case BootLink::Failure::port: return "The serial line failed";
    case BootLink::Failure::none:
    case BootLink::Failure::silence: break;
    }
    // none and silence, and any value outside the switch, give the no-answer phrase.
    return "No answer from the device";
}

} // namespace

std::string retry_note(const BlockRetry& retry)
{
    if (retry.try_number == 0)
        return {};
    return std::string(what_came(retry.why)) + ": block at " + address_text(retry.address) + ", try "
        + std::to_string(retry.try_number) + " of " + std::to_string(retry.tries) + ", since "
        + local_clock_text(retry.since);
}
