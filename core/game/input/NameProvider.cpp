#include "game/input/NameProvider.h"

#include "game/input/ActorMapping.h"

namespace Vornak::Game {

NameProvider::NameProvider(ActorMapping& users)
    : mUsers(users), mPlatformRequester(users, *this), mRequester(mPlatformRequester)
{
}

NameProvider::NameProvider(ActorMapping& users, UserNameRequester& requester)
    : mUsers(users), mPlatformRequester(users, *this), mRequester(requester)
{
}

void NameProvider::requestName(Actor& user)
{
    user.mState = Actor::SignIn::WaitingForName;
    if (const char* name = mName.getText(); name && *name)
        mUsers.setUserName(user, name);
    else if (!mUsers.isWaitingForName(&user))
        mRequester.requestUserName(user);
}

} // namespace Vornak::Game
