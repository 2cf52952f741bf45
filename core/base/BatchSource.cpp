/*
 * Holds what batched sources share outside the templates: leaving the dispatch queue, also on
 * destruction, and reporting a refused event.
 */
#include "base/BatchSource.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Vornak::Event {

BatchSourceBase::~BatchSourceBase() { detachFromQueue(); }

void BatchSourceBase::detachFromQueue()
{
    if (mQueue)
        mQueue->removeSource(this);
    // With null here a repeated call, the destructor's included, does nothing.
    mQueue = nullptr;
}

Plinth::PResult BatchSourceBase::refusePost(Plinth::PResult reason) const
{
    Plinth::PError::report(Plinth::PChannel::Error, "Event not queued on batched source %u: %s\n", getId(),
                           Plinth::PError::getErrorString(reason));
    // Returned unchanged so that a caller can report and return in one statement.
    return reason;
}

} // namespace Vornak::Event
