/*
 * Applies edited options through the host before saving them: an unchanged resolution goes
 * straight on to commit, while a changed one waits until commit or revert is called.
 */
#include "game/screens/options/GraphicsChanges.h"

#include "game/screens/options/OptionsHost.h"

namespace Vornak::dov {

using Application::GraphicsOptions;

GraphicsChanges::Outcome GraphicsChanges::apply(GraphicsOptions& options, OptionsHost& host)
{
    if (!differs(options))
        return Outcome::Unchanged;
    host.applyGraphicsOptions(options);
    mApplied = true;
    // The snapshot still holds the old resolution here, because commit replaces it only after this
    // check.
    if (options.getResolutionIndex() != mSnapshot[GraphicsOptions::kResolution])
        return Outcome::AwaitingAnswer;
    commit(options, host);
    return Outcome::Committed;
}

void GraphicsChanges::commit(GraphicsOptions& options, OptionsHost& host)
{
    host.saveGraphicsOptions(options);
    takeSnapshot(options);
}

void GraphicsChanges::revert(GraphicsOptions& options, OptionsHost& host)
{
    discard(options);
    host.applyGraphicsOptions(options);
}

} // namespace Vornak::dov
