/*
 * Converts between local users and the words kept in the role slots, and looks the words up among
 * the host world's users.
 */
#include "game/match/state/RoleOwners.h"

#include "game/input/InputOwner.h"
#include "game/input/InputOwnerList.h"
#include "game/match/setup/MatchHost.h"
#include "game/world/World.h"

namespace Vornak::dov {

namespace {

constexpr int32_t kPadWordOffset = 2;

} // namespace

uint32_t userWordOf(const Input::InputOwner* user) { return user ? uint32_t(user->mPadIndex + kPadWordOffset) : 0; }

// Word 0 would give -2, which is no user's index, so findJoinedUser tests for 0 before it
// converts.
int32_t padIndexOfWord(uint32_t word) { return int32_t(word) - kPadWordOffset; }

Input::InputOwner* findJoinedUser(const Input::InputOwnerList& users, uint32_t word)
{
    return word == 0 ? nullptr : users.findUser(padIndexOfWord(word), Input::UserKey::PadIndex);
}

Input::InputOwnerList* findHostLocalUsers()
{
    MatchHost* host = getMatchHost();
    Game::World* world = host ? host->getGameWorld() : nullptr;
    return world ? world->getLocalUsers() : nullptr;
}

} // namespace Vornak::dov
