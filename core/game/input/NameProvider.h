#pragma once
// Finds display names for local users. It holds the name it was last given; while it has none it
// asks the platform for one, for one user at a time, and the platform answers through the user
// mapping's provideName.
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"
#include "game/input/PlatformUserNameRequester.h"

namespace Vornak::Input {
class InputOwnerList;
} // namespace Vornak::Input

namespace Vornak::Game {

class NameProvider {
public:
    // Names come from the platform client's signed-in account.
    explicit NameProvider(Input::InputOwnerList& users);
    NameProvider(Input::InputOwnerList& users, UserNameRequester& requester);
    NameProvider(const NameProvider&) = delete;
    NameProvider& operator=(const NameProvider&) = delete;

    // The user waits for a name; with a name held it gets a copy at once and signs in further.
    void requestName(Input::InputOwner& user);

    // Null clears it; PE_OUT_OF_MEMORY keeps the old one.
    Plinth::PResult setName(const char* name) { return mName.set(name); }
    const char* getName() const { return mName.getText(); }

    // The user mapping's frame: lets the requester answer late.
    void update() { mRequester.update(); }

private:
    Input::InputOwnerList& mUsers;
    PlatformUserNameRequester mPlatformRequester;
    UserNameRequester& mRequester;
    Plinth::PString mName;
};

} // namespace Vornak::Game
