#include "game/input/PlatformUserNameRequester.h"

#include "game/input/InputOwnerList.h"
#include "platform/client/ISteamFriends.h"

namespace Vornak::Game {

void PlatformUserNameRequester::requestUserName(Input::InputOwner&)
{
    mRequestOpen = true;
    answer();
}

void PlatformUserNameRequester::update()
{
    if (mRequestOpen)
        answer();
}

void PlatformUserNameRequester::answer()
{
    ISteamUser* user = SteamUser();
    if (!user || !user->BLoggedOn())
        return;
    ISteamFriends* friends = SteamFriends();
    const char* name = friends ? friends->GetFriendPersonaName(user->GetSteamID()) : nullptr;
    if (!name || !*name)
        return;
    mRequestOpen = false;
    // Every user waiting for a name gets it, and later users get it without asking.
    mUsers.provideName(mProvider, name);
}

} // namespace Vornak::Game
