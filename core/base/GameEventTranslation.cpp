#include "base/GameEventTranslation.h"

#include <new>

#include "engine/core/diagnostics/PChannel.h"
#include "engine/core/diagnostics/PError.h"

namespace Vornak::Game {

GameEventTranslationBase::Registry& GameEventTranslationBase::getRegistry()
{
    static Registry sRegistry;
    return sRegistry;
}

Plinth::PResult GameEventTranslationBase::registerTranslation(const GameEventTranslationBase* translation)
{
    return getRegistry().insert(translation->getEventName(), translation);
}

const GameEventTranslationBase* GameEventTranslationBase::findTranslation(const char* name)
{
    if (const Registry::Pair* pair = name ? getRegistry().find(name) : nullptr)
        return pair->m_value;
    Plinth::PError::report(Plinth::PChannel::Error, "No game event translation registered for \"%s\"\n", name ? name : "");
    return nullptr;
}

void GameEventTranslationBase::clearRegistry()
{
    // Rebuilt in place: the pairs' pool frees all its blocks, and the address callers hold
    // stays valid for the entries registered next.
    Registry& registry = getRegistry();
    registry.~Registry();
    new (&registry) Registry();
}

} // namespace Vornak::Game
