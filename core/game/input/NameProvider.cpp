/*
 * Hands a user the held name at once, or sends a single request on behalf of everyone waiting.
 */
#include "game/input/NameProvider.h"

#include "game/input/InputOwnerList.h"

namespace Vornak::Game {

NameProvider::NameProvider(Input::InputOwnerList& users)
    : mUsers(users), mPlatformRequester(users, *this), mRequester(mPlatformRequester)
{
}

NameProvider::NameProvider(Input::InputOwnerList& users, UserNameRequester& requester)
    : mUsers(users), mPlatformRequester(users, *this), mRequester(requester)
{
}

void NameProvider::requestName(Input::InputOwner& user)
{
    // Set before asking: the requester may answer within the call, and provideName serves only
    // users already waiting.
    user.mState = Input::InputOwner::SignIn::WaitingForName;
    if (const char* name = mName.getText(); name && *name)
        mUsers.setUserName(user, name);
    else if (!mUsers.isWaitingForName(&user))
        mRequester.requestUserName(user);
}

} // namespace Vornak::Game
