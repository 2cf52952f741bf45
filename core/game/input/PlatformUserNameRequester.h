#pragma once
// Names local users after the platform client's signed-in account. A signed-out client has no
// name to give: the request stays open, and the name follows at the first update after the
// account signs in.
#include "game/input/UserNameRequester.h"

namespace Vornak::Game {

class ActorMapping;
class NameProvider;

class PlatformUserNameRequester final : public UserNameRequester {
public:
    // Answers through the mapping's provideName for `provider`.
    PlatformUserNameRequester(ActorMapping& users, NameProvider& provider) : mUsers(users), mProvider(provider) {}

    void requestUserName(Actor& user) override;
    void update() override;

    bool isRequestOpen() const { return mRequestOpen; }

private:
    void answer();

    ActorMapping& mUsers;
    NameProvider& mProvider;
    bool mRequestOpen = false;
};

} // namespace Vornak::Game
