/*
 * Writes a missing asset's kind and name to the error channel, testing getDevice() because
 * getRenderDevice() hands back an object either way.
 */
#include "game/characters/PublishedAssets.h"

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "engine/device/PRenderDevice.h"

namespace Vornak::dov {

void reportMissingMedia(const char* what, const char* name)
{
    if (Plinth::PRendering::getRenderDevice().getDevice())
        Plinth::PError::report(Plinth::PChannel::Error, "Failed to find %s %s\n", what, name);
}

} // namespace Vornak::dov
