#pragma once
// Finds display names for local users. It holds the name it was last given; while it has none it
// asks the platform for one, for one user at a time, and the platform answers through the user
// mapping's provideName.
#include "engine/core/containers/PString.h"
#include "engine/core/diagnostics/PResult.h"

namespace Vornak::Game {

class Actor;
class ActorMapping;

// The platform's side: obtains a name for the user and answers later.
class UserNameRequester {
public:
    virtual void requestUserName(Actor& user) = 0;

protected:
    ~UserNameRequester() = default;
};

class NameProvider {
public:
    NameProvider(ActorMapping& users, UserNameRequester& requester) : mUsers(users), mRequester(requester) {}

    // The user waits for a name; with a name held it gets a copy at once and signs in further.
    void requestName(Actor& user);

    // Null clears it; PE_OUT_OF_MEMORY keeps the old one.
    Plinth::PResult setName(const char* name) { return mName.set(name); }
    const char* getName() const { return mName.getText(); }

private:
    ActorMapping& mUsers;
    UserNameRequester& mRequester;
    Plinth::PString mName;
};

} // namespace Vornak::Game
