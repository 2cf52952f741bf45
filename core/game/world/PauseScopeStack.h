#pragma once
// The stack of pause scopes: while one is on top, every entity outside the component subtrees of
// its exempt entities is paused, those that enter the world meanwhile included. A menu pushes a
// scope with itself as owner, removes it by that owner, and has the world apply the change
// (World::applyPauseScopes). Main thread only.
#include <cstdint>
#include <span>
#include <vector>

#include "game/world/WorldServices.h"

namespace Vornak::Game {

class PauseScopeStack final : public WorldPauseScopes {
public:
    // The new top scope's id, never 0.
    uint32_t push(const void* owner, std::span<const Plinth::PEntity* const> exempt);
    // The newest scope of the owner goes; false when it holds none.
    bool remove(const void* owner);

    bool isScopeOnTop() const override { return !mScopes.empty(); }
    // False without a scope, and for an exempt entity or one below it in the component tree.
    bool shouldPause(const Plinth::PEntity& entity) const override;

private:
    struct Scope {
        uint32_t mId;
        const void* mOwner;
        std::vector<const Plinth::PEntity*> mExempt;
    };
    std::vector<Scope> mScopes;
};

} // namespace Vornak::Game
