#pragma once
// How a text entry for a local user ended, the same for the platform's on-screen keyboard and the
// game's own text-entry dialog, so that a caller handles both alike.

namespace Vornak::Input {
class InputOwner;
} // namespace Vornak::Input

namespace Vornak::Application {

struct OSKResult {
    Input::InputOwner* mUser = nullptr;
    // False for a cancel or the user's leaving: the caller's text is as it was.
    bool mAccepted = false;
};

} // namespace Vornak::Application
