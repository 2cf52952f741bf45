#include "game/screens/shared/session/SlotUsers.h"

#include "game/input/Actor.h"
#include "game/input/ActorMapping.h"
#include "game/match/state/RoleOwners.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

uint32_t slotUserWord(const Game::Actor* user) { return userWordOf(user); }

Game::Actor* findSlotUser(uint32_t word)
{
    if (word == 0)
        return nullptr;
    Game::ActorMapping::Users users;
    getMenuHost().getActiveUsers(users);
    return Game::ActorMapping::findByKey(users, padIndexOfWord(word));
}

uint32_t localUserNumber(const Game::Actor& user)
{
    Game::ActorMapping::Users users;
    getMenuHost().getActiveUsers(users);
    for (uint32_t index = 0; index < users.getCount(); ++index) {
        if (users[index] == &user)
            return index + 1;
    }
    return 0;
}

} // namespace Vornak::dov
