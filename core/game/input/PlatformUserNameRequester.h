#pragma once
// Names local users after the platform client's signed-in account. A signed-out client has no
// name to give: the request stays open, and the name follows at the first update after the
// account signs in.
#include "game/input/UserNameRequester.h"

namespace Vornak::Input {
class InputOwnerList;
} // namespace Vornak::Input

namespace Vornak::Game {

class NameProvider;

class PlatformUserNameRequester final : public UserNameRequester {
public:
    // Answers through the mapping's provideName for `provider`.
    PlatformUserNameRequester(Input::InputOwnerList& users, NameProvider& provider) : mUsers(users), mProvider(provider) {}

    void requestUserName(Input::InputOwner& user) override;
    void update() override;

    bool isRequestOpen() const { return mRequestOpen; }

private:
    void answer();

    Input::InputOwnerList& mUsers;
    NameProvider& mProvider;
    bool mRequestOpen = false;
};

} // namespace Vornak::Game
