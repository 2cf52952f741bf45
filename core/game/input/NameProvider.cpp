#include "game/input/NameProvider.h"

#include "game/input/ActorMapping.h"

namespace Vornak::Game {

void NameProvider::requestName(Actor& user)
{
    user.mState = Actor::SignIn::WaitingForName;
    if (const char* name = mName.getText(); name && *name)
        mUsers.setUserName(user, name);
    else if (!mUsers.isWaitingForName(&user))
        mRequester.requestUserName(user);
}

} // namespace Vornak::Game
