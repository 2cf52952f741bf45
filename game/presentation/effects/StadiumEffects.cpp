/*
 * Holds one counter for all props that draw from it, so the order of their draws decides which
 * values each gets, and finds effect templates by name.
 */
#include "game/presentation/effects/StadiumEffects.h"

#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"
#include "game/graphics/vfx/VfxManager.h"

namespace Vornak::dov {

namespace {

RandomState gEffectsState;

} // namespace

RandomState& getStadiumEffectsRandomState() { return gEffectsState; }

// Values already drawn stay as they are; the next draw starts the same sequence over.
void resetStadiumEffectsRandomState() { gEffectsState.mCounter = 0; }

const Graphics::VfxTemplate* findStadiumEffect(const char* logicClass, const Plinth::PString& name)
{
    const char* text = name.getText();
    if (!text || !*text)
        return nullptr;
    const Graphics::VfxTemplate* found = Graphics::VfxManager::findTemplate(text);
    if (!found)
        Plinth::PError::report(Plinth::PChannel::Warning, "%s: no effect template \"%s\"\n", logicClass, text);
    return found;
}

} // namespace Vornak::dov
