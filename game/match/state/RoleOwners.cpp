#include "game/match/state/RoleOwners.h"

#include "game/input/Actor.h"
#include "game/input/ActorMapping.h"
#include "game/match/setup/MatchHost.h"
#include "game/world/World.h"

namespace Vornak::dov {

namespace {

constexpr int32_t kPadWordOffset = 2;

} // namespace

uint32_t userWordOf(const Game::Actor* user) { return user ? uint32_t(user->mPadIndex + kPadWordOffset) : 0; }

int32_t padIndexOfWord(uint32_t word) { return int32_t(word) - kPadWordOffset; }

Game::Actor* findJoinedUser(const Game::ActorMapping& users, uint32_t word)
{
    return word == 0 ? nullptr : users.findUser(padIndexOfWord(word), Game::UserKey::PadIndex);
}

Game::ActorMapping* findHostLocalUsers()
{
    MatchHost* host = getMatchHost();
    Game::World* world = host ? host->getGameWorld() : nullptr;
    return world ? world->getLocalUsers() : nullptr;
}

} // namespace Vornak::dov
