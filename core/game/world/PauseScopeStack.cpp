/*
 * Keeps the scopes in a vector whose back is the top, and decides whether an entity pauses by that
 * scope's exempt list alone.
 */
#include "game/world/PauseScopeStack.h"

#include <algorithm>

#include "game/ObjectIterators.h"
#include "game/SimulationComponent.h"

namespace Vornak::Game {

namespace {

uint32_t gLastScopeId = 0;

uint32_t nextScopeId()
{
    ++gLastScopeId;
    // After 4294967295 the counter wraps to 0, which is skipped for 1.
    return gLastScopeId ? gLastScopeId : (gLastScopeId = 1);
}

} // namespace

uint32_t PauseScopeStack::push(const void* owner, std::span<const Plinth::PEntity* const> exempt)
{
    mScopes.push_back({nextScopeId(), owner, {exempt.begin(), exempt.end()}});
    return mScopes.back().mId;
}

bool PauseScopeStack::remove(const void* owner)
{
    const auto found = std::find_if(mScopes.rbegin(), mScopes.rend(),
                                    [owner](const Scope& scope) { return scope.mOwner == owner; });
    if (found == mScopes.rend())
        return false;
    // A reverse iterator's base() lies one past its element, so it steps on first: a match at
    // index 1 erases begin() + 1.
    mScopes.erase(std::next(found).base());
    return true;
}

bool PauseScopeStack::shouldPause(const Plinth::PEntity& entity) const
{
    if (mScopes.empty())
        return false;
    const std::vector<const Plinth::PEntity*>& exempt = mScopes.back().mExempt;
    // Up the component tree: a simulation component's parent leads to the entity above.
    for (const Plinth::PEntity* at = &entity; at;) {
        if (std::find(exempt.begin(), exempt.end(), at) != exempt.end())
            return false;
        const SimulationComponent* simulation = findComponent<SimulationComponent>(*at);
        const SimulationComponent* parent = simulation ? simulation->getParent() : nullptr;
        at = parent ? parent->getEntity() : nullptr;
    }
    return true;
}

} // namespace Vornak::Game
