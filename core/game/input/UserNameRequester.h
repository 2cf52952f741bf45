#pragma once
// The platform's side of naming local users: obtains a name for a user and answers through the
// user mapping's provideName.
namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Game {

class UserNameRequester {
public:
    virtual void requestUserName(Input::InputOwner& user) = 0;
    // Once per frame, for a platform that answers later.
    virtual void update() {}

protected:
    ~UserNameRequester() = default;
};

} // namespace Vornak::Game
