/*
 * Translates between the words stored in user slots and the host's active users. Both lookups ask
 * the host for its list afresh on each call and keep nothing between calls.
 */
#include "game/screens/shared/session/SlotUsers.h"

#include "game/input/InputOwner.h"
#include "game/input/InputOwnerList.h"
#include "game/match/state/RoleOwners.h"
#include "game/menus/framework/MenuHost.h"

namespace Vornak::dov {

uint32_t slotUserWord(const Input::InputOwner* user) { return userWordOf(user); }

Input::InputOwner* findSlotUser(uint32_t word)
{
    if (word == 0)
        return nullptr;
    Input::InputOwnerList::Users users;
    getMenuHost().getActiveUsers(users);
    return Input::InputOwnerList::findByKey(users, padIndexOfWord(word));
}

uint32_t localUserNumber(const Input::InputOwner& user)
{
    Input::InputOwnerList::Users users;
    getMenuHost().getActiveUsers(users);
    // Users are compared by address. The place is counted from 1, so the third in the list gives 3
    // and 0 stays free for nobody.
    for (uint32_t index = 0; index < users.getCount(); ++index) {
        if (users[index] == &user)
            return index + 1;
    }
    return 0;
}

} // namespace Vornak::dov
